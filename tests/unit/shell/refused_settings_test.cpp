// Refused controller settings and schedule changes, whether the shell, the
// library or the lab's firmware refuses them, leave the lab file byte for
// byte as it was.
#include <fstream>
#include <iterator>
#include <string>

#include "platform/sim/lab_store.h"
#include "shell_fixture.h"

namespace {

class RefusedSettings : public ShellFixture {
protected:
    std::string labBytes() const {
        std::ifstream file(host.folder + "/lab.json", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // Runs `line`; true when it failed.
    bool fails(Shell& s, const std::string& line) {
        std::istringstream words(line);
        try {
            s.executeLine(words);
        } catch (const VX_Exception&) {
            return true;
        }
        return false;
    }
};

TEST_F(RefusedSettings, LeaveTheLabFileAsItWas) {
    std::ofstream(host.folder + "/lab.json") << builtinScenario("families").dump(2);
    Shell& s = makeShell();
    ASSERT_FALSE(fails(s, "/c4 set stagger=3"));  // the lab as the tool writes it
    struct Case {
        const char* line;
        bool fails;  // a full schedule is reported, not an error
    };
    const Case cases[] = {
        {"/c1 set spinup=9", true},                   // the library: more than the 8 ports
        {"/c4 set autodetect=off disk=3:40", true},   // the firmware: no port 40
        {"/c4 set carvesize=1", true},                // the shell
        {"/c2 set ondegrade=follow", true},           // a model without the policy
        {"/c4 set verify=basic pref=xyz:1", true},
        {"/c4 set forcehalttimer=65535", true},
        {"/c4 set selftest=enable task=udma now", true},
        {"/c4 add rebuild=sun:1:4", false},           // every slot in use
        {"/c0 add rebuild=sun:1:4", true},
        {"/c4 del rebuild=8", true},
    };
    for (const Case& c : cases) {
        std::string before = labBytes();
        EXPECT_EQ(c.fails, fails(s, c.line)) << c.line;
        EXPECT_EQ(before, labBytes()) << c.line;
    }
}

}  // namespace
