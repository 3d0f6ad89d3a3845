// Drive, phy and controller capacity queries against the lab, the SMART
// read through the ATA pass-through, and how many requests the queries
// the object layer runs most often cost.
#include <cstring>
#include <functional>
#include <string>

#include "lab_fixture.h"
#include "library/api.h"

namespace {

// Ports 0, 1 and 3 hold drives and port 2 is empty; unit 1 mirrors ports 0 and 3. Drive 0 sets no
// interface, and drive 1 is SAS with two connections.
LabJson controllerOf(int family, LabJson extra = LabJson::object()) {
    LabJson c = {{"family", family}, {"serial", "S"}, {"ports", 8},
                 {"drives",
                  {{{"port", 0}, {"model", "  VXD 1000G-7K  "}, {"serial", " VA1T41000"}, {"firmware", "01.01A01 "},
                    {"power_on_hours", 12345}, {"temperature", 41}, {"reallocated_sectors", 7}},
                   {{"port", 1}, {"interface", "sas"}, {"capacity", 5860533168ull}, {"connections", 2}},
                   {{"port", 3}, {"status", "smart-failure"}}}},
                 {"units", {{{"number", 1}, {"type", "raid1"}, {"drives", {0, 3}}}}}};
    // A shallow merge: a key in extra replaces the whole value of the same key, so passing
    // "drives" would drop all three drives.
    for (auto& [k, v] : extra.items()) c[k] = v;
    return c;
}

LabJson lab(int family, LabJson extra = LabJson::object()) {
    return LabJson{{"controllers", {controllerOf(family, extra)}}};
}

// The id starts at 0 and the result of api_make_drive_id is ignored, so a failed make yields id 0.
uint64_t drive(uint8_t port) {
    uint64_t id = 0;
    api_make_drive_id(0, port, &id);
    return id;
}

uint64_t phy(uint8_t number) {
    uint64_t id = 0;
    api_make_phy_id(0, number, &id);
    return id;
}

class DrivesLab : public LabFixture {
protected:
    // Tests read this before and after a query; the difference is what that query cost.
    uint64_t requests() const { return simDriver().requestCount(); }
};

TEST_F(DrivesLab, StatusIdentityAndHealth) {
    useLab(lab(8), 1);
    struct Case {
        uint8_t port;
        uint8_t status;
    } statuses[] = {{0, 255}, {1, 255}, {2, 0}, {3, 245}, {0xFF, 0}};
    for (const Case& c : statuses) {
        // Starting at 1 proves that the 0 expected for the empty port was written by the call.
        uint8_t status = 1;
        uint64_t before = requests();
        ASSERT_EQ(0, api_get_drive_status(drive(c.port), &status)) << message();
        EXPECT_EQ(c.status, status) << int(c.port);
        // Port 0xFF answers 0 without any request, and every real port costs exactly one.
        EXPECT_EQ(c.port == 0xFF ? 0u : 1u, requests() - before) << int(c.port);
    }
    char model[64], serial[32], firmware[32];
    ASSERT_EQ(0, api_get_drive_model(drive(0), model));
    ASSERT_EQ(0, api_get_drive_serial_number(drive(0), serial));
    ASSERT_EQ(0, api_get_drive_firmware_version(drive(0), firmware));
    // The padded lab strings come back with leading and trailing spaces removed.
    EXPECT_STREQ("VXD 1000G-7K", model);
    EXPECT_STREQ("VA1T41000", serial);
    EXPECT_STREQ("01.01A01", firmware);

    // Spindle speed, link speed and queuing are not set by any key in controllerOf, so the values
    // expected here are not taken from that controller's entries.
    uint32_t value = 0;
    struct Number {
        int (*get)(uint64_t, uint32_t*);
        uint8_t port;
        uint32_t expected;
    } numbers[] = {
        {api_get_drive_type, 0, 1},          {api_get_drive_type, 1, 3},
        {api_get_drive_ports, 1, 2},         {api_get_drive_connections, 1, 2},
        {api_get_drive_power_on_hours, 0, 12345},
        {api_get_drive_reallocated_sectors, 0, 7}, {api_get_drive_spindle_speed, 0, 7200},
        {api_get_drive_link_speed, 0, 2},    {api_get_drive_queuing_enabled, 0, 1},
    };
    for (const Number& n : numbers) {
        ASSERT_EQ(0, n.get(drive(n.port), &value)) << message();
        EXPECT_EQ(n.expected, value);
    }
    int32_t celsius = 0;
    ASSERT_EQ(0, api_get_drive_temperature(drive(0), &celsius)) << message();
    EXPECT_EQ(41, celsius);
    uint8_t flags = 0;
    // Only the drive with status "smart-failure" has flag 1.
    ASSERT_EQ(0, api_get_drive_flags(drive(3), &flags));
    EXPECT_EQ(1, flags);
    ASSERT_EQ(0, api_get_drive_flags(drive(1), &flags));
    EXPECT_EQ(0, flags);
    // Port 2 is empty, so the request fails with firmware code 0x010E for table 0x0202, parameter
    // 3.
    EXPECT_EQ(-1, api_get_drive_model(drive(2), model));
    EXPECT_EQ("(0x03:0x010E): Invalid operation for specified port (table 0x0202, parameter 3)", message());
}

// The 64-bit size needs firmware above feature level 32; older firmware
// only has a 32-bit one.
TEST_F(DrivesLab, CapacityByFeatureLevel) {
    struct Case {
        int family;
        int level;
        uint64_t blocks;
    } cases[] = {{8, 37, 5860533168ull}, {8, 33, 5860533168ull}, {6, 32, 0xFFFFFFFFull}, {3, 8, 0xFFFFFFFFull}};
    for (const Case& c : cases) {
        useLab(lab(c.family, {{"feature_level", c.level}}), 1);
        uint64_t blocks = 0;
        uint64_t before = requests();
        ASSERT_EQ(0, api_get_drive_capacity(drive(1), &blocks)) << message();
        EXPECT_EQ(c.blocks, blocks) << c.family << "/" << c.level;
        EXPECT_EQ(2u, requests() - before);
    }
}

// The temperature is signed: -1 is a drive that reports none, not 65535.
TEST_F(DrivesLab, TemperatureIsSigned) {
    for (int reported : {-1, -40, 0, 85}) {
        LabJson state = lab(8);
        // Only drive 0's temperature changes; the rest of the lab matches lab(8).
        state["controllers"][0]["drives"][0]["temperature"] = reported;
        useLab(state, 1);
        int32_t celsius = 0;
        ASSERT_EQ(0, api_get_drive_temperature(drive(0), &celsius)) << message();
        EXPECT_EQ(reported, celsius);
    }
}

TEST_F(DrivesLab, SmartData) {
    for (int family : {8, 3}) {
        useLab(lab(family), 1);
        uint8_t data[512];
        ASSERT_EQ(0, api_get_drive_smart_data(drive(0), data)) << family << ": " << message();
        uint8_t sum = 0;
        // All 512 bytes must add up to 0 modulo 256, which is what the checksum byte arranges.
        for (uint8_t b : data) sum = static_cast<uint8_t>(sum + b);
        EXPECT_EQ(0, sum) << "the checksum byte completes the sector";
        EXPECT_EQ(0x10, data[0] | data[1] << 8);
        // Attribute entries of 12 bytes from byte 2: id, flags, value, worst, raw.
        auto raw = [&](uint8_t id) {
            // Bytes 2 to 361 hold 30 entries of 12 bytes: (362 - 2) / 12 = 30. The raw value is
            // read from three bytes at entry offsets 5 to 7, lowest byte first.
            for (size_t at = 2; at + 12 <= 362; at += 12)
                if (data[at] == id) return static_cast<uint32_t>(data[at + 5] | data[at + 6] << 8 | data[at + 7] << 16);
            // A missing attribute returns 0xFFFFFFFF, so any expectation below that names it
            // fails.
            return 0xFFFFFFFFu;
        };
        EXPECT_EQ(12345u, raw(9));
        // Attribute 194 is temperature; only its low byte has to equal the lab's 41.
        EXPECT_EQ(41u, raw(194) & 0xFF);
        EXPECT_EQ(7u, raw(5));
    }
    // A failing drive's reallocated sector value is exhausted.
    useLab(lab(8), 1);
    uint8_t data[512];
    ASSERT_EQ(0, api_get_drive_smart_data(drive(3), data));
    // The check runs only if attribute 5 is present; byte 3 of the entry must be 1.
    for (size_t at = 2; at < 362; at += 12) {
        if (data[at] == 5) {
            EXPECT_EQ(1, data[at + 3]);
        }
    }

    // SAS drives speak no ATA; an empty port has no drive at all.
    for (uint8_t port : {1, 2}) {
        EXPECT_EQ(-1, api_get_drive_smart_data(drive(port), data));
        api_last_error e{};
        api_get_last_error(&e);
        // SAS port 1 and empty port 2 fail with the same firmware code.
        EXPECT_EQ(0x010Eu, e.firmware_code) << int(port);
    }
}

TEST_F(DrivesLab, ControllerCapacities) {
    struct Case {
        int family;
        int level;
        // A -1 here means the call must fail with code 2. Family 7 counts phys at level 37 but not
        // at level 33.
        int phys;       // -1: not counted by this family
        int maxDrives;  // per unit
        // For bus, -1 only requires the call to fail; its code is not checked.
        int bus;        // -1: not reported by this family
    } cases[] = {
        {8, 37, 8, 32, 0x2100}, {7, 37, 8, 8, 0x2181}, {7, 33, -1, 8, 0x2181},
        {6, 37, -1, 8, 0x0081}, {4, 37, -1, 8, -1},    {3, 8, -1, 8, -1},
    };
    for (const Case& c : cases) {
        useLab(lab(c.family, {{"feature_level", c.level}}), 1);
        std::string what = std::to_string(c.family) + "/" + std::to_string(c.level);
        uint32_t value = 0;
        ASSERT_EQ(0, api_get_port_count(controller(0), &value)) << what;
        EXPECT_EQ(8u, value) << what;
        ASSERT_EQ(0, api_get_drive_count(controller(0), &value)) << what;
        EXPECT_EQ(3u, value) << what;
        ASSERT_EQ(0, api_get_max_unit_drives(controller(0), &value)) << what;
        EXPECT_EQ(static_cast<uint32_t>(c.maxDrives), value) << what;
        int result = api_get_phy_count(controller(0), &value);
        EXPECT_EQ(c.phys < 0 ? -1 : 0, result) << what;
        if (c.phys < 0) {
            EXPECT_EQ(2u, apiCode()) << what;
        } else {
            EXPECT_EQ(static_cast<uint32_t>(c.phys), value) << what;
        }
        result = api_get_controller_bus_info(controller(0), &value);
        EXPECT_EQ(c.bus < 0 ? -1 : 0, result) << what;
        if (c.bus >= 0) {
            EXPECT_EQ(static_cast<uint32_t>(c.bus), value) << what;
        }
        ASSERT_EQ(0, api_get_total_drive_connections(controller(0), &value)) << what;
        // 4 = 1 + 2 + 1: drives 0 and 3 have one connection each, and the SAS drive has two.
        EXPECT_EQ(4u, value) << what;
    }
}

TEST_F(DrivesLab, Phys) {
    useLab(lab(8, {{"phys", {{{"link_speed", 3}, {"sas_address", 0x500605B000000001ull}}}}}), 1);
    // limit starts at 9 so that reading back 2 proves the setter took effect.
    uint32_t speed = 0, limit = 9;
    uint64_t address = 0;
    ASSERT_EQ(0, api_get_phy_link_speed(phy(0), &speed));
    EXPECT_EQ(3u, speed);
    ASSERT_EQ(0, api_get_phy_sas_address(phy(0), &address));
    EXPECT_EQ(0x500605B000000001ull, address);
    ASSERT_EQ(0, api_set_phy_link_speed_limit(phy(5), 2)) << message();
    ASSERT_EQ(0, api_get_phy_link_speed_limit(phy(5), &limit));
    EXPECT_EQ(2u, limit);
    // Phy numbers run from 0 to 7, so 8 is rejected.
    EXPECT_EQ(-1, api_get_phy_link_speed(phy(8), &speed));  // the newest generation has 8
    EXPECT_EQ(-1, api_get_phy_link_speed(drive(0), &speed));
    // 120 comes from passing a drive id where a phy id is expected.
    EXPECT_EQ(120u, apiCode());
    useLab(lab(4), 1);
    EXPECT_EQ(-1, api_get_phy_link_speed(phy(0), &speed));
    EXPECT_EQ(2u, apiCode());
}

TEST_F(DrivesLab, ErrorLogsAndIoCounters) {
    LabJson settings = {{"error_log", "0001 Jan 01 00:00 Controller reset occurred\n"},
                        {"error_log_ext", "ext"}};
    for (int family : {8, 3}) {
        useLab(lab(family, {{"settings", settings}}), 1);
        // static keeps each 32 KiB buffer out of the test's stack frame.
        static uint8_t log[32768];
        ASSERT_EQ(0, api_get_error_log(controller(0), log)) << message();
        EXPECT_STREQ("0001 Jan 01 00:00 Controller reset occurred\n", reinterpret_cast<char*>(log));
    }
    useLab(lab(8, {{"settings", settings}}), 1);
    static uint8_t log[32768];
    ASSERT_EQ(0, api_get_error_log_ext(controller(0), log));
    EXPECT_STREQ("ext", reinterpret_cast<char*>(log));

    // Index 2 of the drives array is the port 3 drive.
    LabJson busy = controllerOf(8);
    busy["drives"][0]["settings"] = {{"pending_io", 5}};
    busy["drives"][2]["settings"] = {{"pending_io", 2}};
    useLab(LabJson{{"controllers", {busy}}}, 1);
    uint16_t counters[256];
    ASSERT_EQ(0, api_get_io_stats(controller(0), counters)) << message();
    // counters[0] is the total, 5 + 2 = 7; each port's count sits at its port number plus one.
    // Port 0 is at counters[1], the empty port 1 at counters[2], and port 3 at counters[4].
    EXPECT_EQ(7, counters[0]);
    EXPECT_EQ(5, counters[1]);
    EXPECT_EQ(0, counters[2]);
    EXPECT_EQ(2, counters[4]);
}

// The queries a controller display runs for every unit and port, with the
// requests each needs.
TEST_F(DrivesLab, RequestsPerQuery) {
    useLab(lab(8), 1);
    uint64_t unit = 0;
    api_make_unit_id(0, 0xFF, 1, 0xFF, 0xFF, &unit);
    struct Case {
        const char* what;
        // std::function lets capturing and capture-free lambdas share one array.
        std::function<int()> query;
        uint64_t requests;
    } cases[] = {
        {"unit list", [] { api_id_list l; return api_get_unit_list(controller(0), &l); }, 1},
        {"unit type", [&] { int t; return api_get_unit_type(unit, &t); }, 3},
        {"unit status", [&] { uint8_t s; return api_get_unit_status(unit, &s); }, 3},
        {"unit capacity", [&] { uint64_t b; return api_get_unit_capacity(unit, &b); }, 1},
        {"subunit list", [&] { api_id_list l; return api_get_subunit_list(unit, &l); }, 3},
        {"drive status", [] { uint8_t s; return api_get_drive_status(drive(0), &s); }, 1},
        {"drive's unit", [] { uint64_t u; return api_get_drive_unit_id(drive(0), &u); }, 1},
        {"drive model", [] { char m[64]; return api_get_drive_model(drive(0), m); }, 1},
        {"SMART data", [] { uint8_t d[512]; return api_get_drive_smart_data(drive(0), d); }, 1},
        {"drive connections", [] { uint32_t t; return api_get_total_drive_connections(controller(0), &t); }, 4},
        {"unit drive total", [] { uint32_t t; return api_get_unit_drive_total(controller(0), &t); }, 4},
    };
    for (const Case& c : cases) {
        // Requests are compared per query, so earlier queries in the table add nothing to later
        // ones.
        uint64_t before = requests();
        ASSERT_EQ(0, c.query()) << c.what << ": " << message();
        EXPECT_EQ(c.requests, requests() - before) << c.what;
    }
}

}  // namespace
