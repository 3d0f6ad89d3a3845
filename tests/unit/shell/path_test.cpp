// Resolving path words to objects, and the error codes of bad paths.
#include "registry/controller_mgr.h"
#include "shell_fixture.h"

namespace {

// Gives every test one registry: controller c0 with a unit, two ports, a phy and an enclosure of
// six elements, controller c12 with nothing under it, and enclosure e1 standing apart from any
// controller.
class ResolvePath : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        makeShell();
        auto c0 = std::make_unique<FakeController>("c0", 0);
        c0->addUnitNamed("u1");
        c0->addPortNamed("p3");
        // The cases expect /c0/ph1 to find this port and /c0/phy2 the phy, so a port name that
        // shares the phy's first letters must not be taken for a phy.
        c0->addPortNamed("ph1");
        c0->addPhyNamed("phy2");
        FakeEnclosure& e0 = c0->addEnclosure("e0");
        // Both slot1 and slt2 are slots: either spelling finds a slot, and slot9 and slt9 both
        // give 113.
        for (auto [kind, name] : {std::pair{ElementKind::Slot, "slot1"}, {ElementKind::Slot, "slt2"},
                                  {ElementKind::Fan, "fan0"}, {ElementKind::TempSensor, "temp0"},
                                  {ElementKind::PowerSupply, "pwrs0"}, {ElementKind::Alarm, "alm0"}})
            e0.add(kind, name);
        registry.addController(std::move(c0));
        // The two-digit c12 resolves as /c12, while /c9/u1 gives 3 for the unknown controller.
        registry.addController(std::make_unique<FakeController>("c12", 12));
        auto e1 = std::make_unique<FakeEnclosure>();
        e1->add(ElementKind::Slot, "slot4");
        e1->add(ElementKind::Fan, "fan1");
        // e1 is reached as /e1 at the top level; it has no temperature sensor, so /e1/temp0 gives
        // 127.
        registry.addTenorEnclosure("e1", std::move(e1));
    }

    // Labels the resolved object by its dynamic type, checking the shell first by address; phys,
    // BBUs and enclosures get fixed labels, and "?" answers a type that no case expects.
    std::string nameOf(const std::string& path) {
        Object& o = resolvePath(*shell, registry, path);
        if (&o == shell.get()) return "shell";
        if (auto* c = dynamic_cast<FakeController*>(&o)) return c->name();
        if (auto* u = dynamic_cast<LogicalDisk*>(&o)) return u->name();
        if (auto* p = dynamic_cast<Port*>(&o)) return p->name();
        if (dynamic_cast<Phy*>(&o)) return "phy";
        if (dynamic_cast<BBU*>(&o)) return "bbu";
        if (auto* r = dynamic_cast<Recorder*>(&o)) return r->name;
        if (dynamic_cast<Enclosure*>(&o)) return "enclosure";
        return "?";
    }

    ControllerMgr registry;
};

// The host word finds the shell in any letter case, short or full; words after bbu are ignored,
// and the empty word in /c0//u1 is skipped.
TEST_F(ResolvePath, FindsEveryKindOfObject) {
    struct Case {
        const char* path;
        const char* object;
    } cases[] = {
        {"//vm", "shell"},               {"//VM.lab.example", "shell"},
        {"//vm/c0", "c0"},               {"/c12", "c12"},
        {"/c0/u1", "u1"},                {"/c0/p3", "p3"},
        {"/c0/ph1", "ph1"},              {"/c0/phy2", "phy"},
        {"/c0/bbu", "bbu"},              {"/c0/bbu/x/y", "bbu"},
        {"/c0/e0", "enclosure"},         {"/c0/e0/slot1", "slot1"},
        {"/c0/e0/slt2", "slt2"},         {"/c0/e0/fan0", "fan0"},
        {"/c0/e0/temp0", "temp0"},       {"/c0/e0/pwrs0", "pwrs0"},
        {"/c0/e0/alm0", "alm0"},         {"/e1", "enclosure"},
        {"/e1/slot4", "slot4"},          {"/e1/fan1", "fan1"},
        {"//vm/c0/e0/slot1", "slot1"},   {"/c0//u1", "u1"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.object, nameOf(c.path)) << c.path;
}

// The shape of a path is judged before objects are looked up: /c9/u1/x and /c9/e0/disk1 give 2,
// not 3 for the missing c9, and an unknown element word such as door0 gives 111, as a missing
// alarm does.
TEST_F(ResolvePath, ErrorCodes) {
    struct Case {
        const char* path;
        int code;
    } cases[] = {
        {"/", 43},            {"//", 43},           {"////", 43},
        {"//other/c0", 54},   {"//vm.other/c0", 54},
        {"/u0", 2},           {"/x", 2},            {"/c0/x1", 2},
        {"/c0/u1/x", 2},      {"/c9/u1/x", 2},      {"/c0/p3/x", 2},
        {"/c0/phy2/x", 2},    {"/c0/e0/slot1/x", 2}, {"/c9/e0/disk1", 2},
        {"/e1/slt1", 2},      {"/e9/fan1/x", 2},
        {"/c", 3},            {"/c00", 3},          {"/c9/u1", 3},
        {"/c0/u9", 6},        {"/c0/p9", 9},        {"/c0/phy9", 136},
        {"/c0/e9", 112},      {"/c0/e9/slot1", 112}, {"/e9", 112},
        {"/e9/slot1", 112},   {"/c0/e0/slot9", 113}, {"/c0/e0/slt9", 113},
        {"/c0/e0/fan9", 114}, {"/c0/e0/temp9", 127}, {"/c0/e0/pwrs9", 129},
        {"/c0/e0/alm9", 111}, {"/c0/e0/door0", 111}, {"/e1/door0", 111},
        {"/e1/temp0", 127},
    };
    // codeOf gives -1 for a library or firmware error and 0 when nothing is thrown, so only the
    // shell's own code can match.
    for (const Case& c : cases)
        EXPECT_EQ(c.code, codeOf([&] { resolvePath(*shell, registry, c.path); })) << c.path;
}

TEST_F(ResolvePath, ControllerEnclosureElementsNeedNoFixedSlashPosition) {
    // /c12/e12/slot1 is well formed although its third slash is at position 8.
    auto c12 = std::make_unique<FakeController>("c12", 12);
    // In /c0/e0/slot1 the third slash is at position 6; here the two-digit numbers move it to 8.
    c12->addEnclosure("e12").add(ElementKind::Slot, "slot1");
    registry.addController(std::move(c12));
    EXPECT_EQ("slot1", nameOf("/c12/e12/slot1"));
}

}  // namespace
