// The lab's SES pages read by an independent decoder: sg3-utils' sg_ses
// decodes the configuration, enclosure status and help text pages the lab
// builds from an enclosure's state, and what it reads must be that state.
// A misreading of the page layouts shared by the library and the lab could
// not show up otherwise. sg_ses comes with scripts/install-deps.sh; without
// it the test fails.
#include <gtest/gtest.h>
#include <stdio.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/scsi_command.h"
#include "platform/sim/lab_enclosures.h"

namespace {

// The flags and values are chosen to be told apart when decoded, such as temperatures −19 and 235
// and the mixed voltage and current faults. Slot 2 names no port, and the drive on port 1 is
// removed.
LabJson shelf() {
    return LabJson::parse(R"({
      "family": 8, "ports": 16,
      "drives": [{"port": 0}, {"port": 1, "removed": true}],
      "enclosures": [{
        "protocol": "ses", "vendor": "QELTCORP", "product": "VXE2412-SAS-JBOD", "revision": "0207",
        "status": "warning", "help_text": "Fan 1 needs service.",
        "slots": [{"port": 0, "identify": "on"}, {"port": 1}, {}],
        "fans": [{"status": "ok", "speed": 3, "rpm": 4500, "identify": "on"},
                 {"status": "fail", "speed": 0, "rpm": 0},
                 {"status": "off", "speed": 0, "rpm": 0, "identify": "n/a"}],
        "temp_sensors": [{"temperature": 25}, {"temperature": -19, "limits": ["under-failure"]},
                         {"temperature": 235, "status": "critical", "limits": ["over-failure", "over-warning"]}],
        "power_supplies": [{"status": "ok"}, {"status": "ok", "voltage": "under-voltage", "current": "over-current"},
                           {"status": "ok", "voltage": "over-voltage"}, {"status": "not-installed"}],
        "alarms": [{"status": "ok", "state": "on", "tone": 2, "audibility": "mute"}]
      }]
    })");
}

// Two hex digits per byte, 16 to a line separated by spaces, with a final newline. This is the
// text form that sg_ses reads with --inhex.
std::string hex(const std::vector<uint8_t>& bytes) {
    std::string text;
    char b[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(b, sizeof b, "%02x", bytes[i]);
        text += b;
        text += (i % 16 == 15) ? '\n' : ' ';
    }
    return text + "\n";
}

// sg_ses's decoding of `page` from the lab's pages 01h, 02h and 03h.
std::string decode(const std::string& page) {
    // The pages are written in the order 01h, 02h, 03h into one file, and sg_ses decodes the one
    // asked for with --status. stderr is merged in, so a decoding error shows in the failure
    // messages. The text is empty if popen fails.
    LabJson controller = shelf();
    const LabJson& enclosure = controller["enclosures"][0];
    std::string file = ::testing::TempDir() + "vx_ses_pages.hex";
    {
        std::ofstream out(file);
        for (uint8_t code : {kSesConfiguration, kSesEnclosureStatus, kSesHelpText})
            out << hex(lab::ses::page(controller, 0, enclosure, code));
    }
    std::string command = "sg_ses --inhex=" + file + " --status --page=" + page + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string text;
    if (!pipe) return text;
    char buffer[4096];
    // Reads until fread returns 0, at the end of sg_ses's output.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    pclose(pipe);
    return text;
}

// The decoded element `n` of the element type whose heading contains `type`.
std::string element(const std::string& decoded, const std::string& type, int n) {
    // Finds the type heading, then element n's descriptor after it. The text ends at the next
    // "descriptor:" or the next "Element type:", whichever comes first. Searching from start + 20
    // skips this descriptor's own "descriptor:", which begins at offset 10 of "Element 0
    // descriptor:". An empty result means not found, and callers assert on it.
    size_t at = decoded.find("Element type: " + type);
    if (at == std::string::npos) return "";
    size_t start = decoded.find("Element " + std::to_string(n) + " descriptor:", at);
    if (start == std::string::npos) return "";
    size_t end = decoded.find("descriptor:", start + 20);
    size_t next = decoded.find("Element type:", start);
    if (next != std::string::npos && (end == std::string::npos || next < end)) end = next;
    return decoded.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Without sg_ses every decode returns only shell output, so this test names the cause.
TEST(SesDecoder, IsInstalled) {
    ASSERT_EQ(0, system("command -v sg_ses >/dev/null 2>&1"))
        << "sg_ses (Debian package sg3-utils) is missing: run scripts/install-deps.sh";
}

// Page 1 should carry the shelf's identity strings and one type header per list. The counts are
// the shelf's 3 slots, 3 fans, 3 sensors, 4 supplies and 1 alarm, plus the enclosure element
// itself.
TEST(SesDecoder, ReadsTheEnclosureDescriptorAndTypes) {
    std::string d = decode("1");
    EXPECT_NE(d.find("enclosure vendor: QELTCORP  product: VXE2412-SAS-JBOD  rev: 0207"), std::string::npos) << d;
    EXPECT_NE(d.find("50050e1c00000000"), std::string::npos) << d;
    // One type descriptor header per element type, with the element counts.
    const std::pair<const char*, int> types[] = {{"Enclosure", 1},          {"Device slot", 3},
                                                 {"Cooling", 3},            {"Temperature sensor", 3},
                                                 {"Power supply", 4},       {"Audible alarm", 1}};
    for (const auto& [type, count] : types) {
        std::string header = std::string("Element type: ") + type + ", subenclosure id: 0\n" +
                             "      number of possible elements: " + std::to_string(count) + "\n";
        EXPECT_NE(d.find(header), std::string::npos) << header << d;
    }
}

// Every entry in `fields` must appear as a substring of that element's decoded text.
struct Expected {
    const char* type;
    int element;
    std::vector<const char*> fields;
};

TEST(SesDecoder, ReadsEveryElementAsTheLabHoldsIt) {
    std::string d = decode("2");
    ASSERT_NE(d.find("Enclosure Status diagnostic page"), std::string::npos) << d;
    EXPECT_NE(d.find("NON-CRIT=1, CRIT=0, UNRECOV=0"), std::string::npos) << d;
    const Expected table[] = {
        {"Enclosure", 0, {"status: Noncritical", "Warning indication=1", "Failure indication=0"}},
        {"Device slot", 0, {"status: OK", "Ident=1", "Slot address: 0"}},
        {"Device slot", 1, {"status: Not installed", "Ident=0", "Slot address: 1"}},
        {"Device slot", 2, {"status: Not installed", "Slot address: 2"}},
        {"Cooling", 0, {"status: OK", "Ident=1", "Requested on=1", "Actual speed=4500 rpm", "third lowest speed"}},
        {"Cooling", 1, {"status: Critical", "Fail=1", "Off=0"}},
        {"Cooling", 2, {"status: Noncritical", "Ident=0", "Off=1"}},
        {"Temperature sensor", 0, {"status: OK", "Temperature=25 C"}},
        {"Temperature sensor", 1, {"Temperature=-19 C", "UT failure=1", "UT warning=0", "OT failure=0"}},
        {"Temperature sensor", 2, {"status: Critical", "Temperature=235 C", "OT failure=1", "OT warning=1"}},
        {"Power supply", 0, {"status: OK", "DC overvoltage=0", "DC undervoltage=0", "DC overcurrent=0"}},
        {"Power supply", 1, {"DC overvoltage=0", "DC undervoltage=1", "DC overcurrent=1"}},
        {"Power supply", 2, {"DC overvoltage=1", "DC undervoltage=0", "DC overcurrent=0"}},
        {"Power supply", 3, {"status: Not installed"}},
        {"Audible alarm", 0, {"status: OK", "Mute=1", "Tone indicator: Info=0, Non-crit=0, Crit=1, Unrecov=0"}},
    };
    for (const Expected& e : table) {
        std::string text = element(d, e.type, e.element);
        // An element that is missing stops the test, since none of its fields could be checked.
        ASSERT_FALSE(text.empty()) << e.type << " " << e.element << "\n" << d;
        for (const char* field : e.fields) EXPECT_NE(text.find(field), std::string::npos) << field << " in\n" << text;
    }
}

// Page 3 should carry the enclosure's help_text unchanged.
TEST(SesDecoder, ReadsTheHelpText) {
    std::string d = decode("3");
    EXPECT_NE(d.find("Fan 1 needs service."), std::string::npos) << d;
}

}  // namespace
