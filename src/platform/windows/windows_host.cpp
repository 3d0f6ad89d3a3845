// The host services of a Windows machine: data folder, host name,
// operating-system description, system error texts.
#include "platform/windows/windows_host.h"

#include <cctype>
#include <map>

namespace win {

namespace {

// Results of the shell's directory creation that leave the folder there.
constexpr int kCreatedOrPresent[] = {0, 80 /* file exists */, 183 /* already exists */};

// The version record's platform and product-type values, the amd64 architecture number, the
// suite-mask bits and the two small-business product types that the descriptions below test. Suite
// bits are tested by mask, except the blade bit, which must be the whole mask.
constexpr uint32_t kPlatformNt = 2;
constexpr uint8_t kWorkstation = 1;
constexpr int kArchitectureAmd64 = 9;
constexpr uint16_t kSuiteEnterprise = 0x2;
constexpr uint16_t kSuiteDatacenter = 0x80;
constexpr uint16_t kSuitePersonal = 0x200;
constexpr uint16_t kSuiteBlade = 0x400;
constexpr uint16_t kSuiteStorageServer = 0x2000;
constexpr uint16_t kSuiteComputeServer = 0x8000;
constexpr uint32_t kProductSmallBusiness = 9;
constexpr uint32_t kProductSmallBusinessPremium = 25;

// Product names of version 6.0 by GetProductInfo's product type.
const std::map<uint32_t, const char*> kVistaProducts = {
    {1, "Ultimate "}, {2, "Home Basic "}, {3, "Home Premium "},
};
// Server names by product type. A type that is not in the map adds no name, but the version words
// and "Edition " are still written.
const std::map<uint32_t, const char*> kServer2008Products = {
    {4, "Enterprise "}, {6, "Business "}, {7, "Standard "}, {8, "Datacenter "},
    {9, "Small Business Server "}, {10, "Enterprise "}, {11, "Starter "}, {12, "Datacenter (Core) "},
    {13, "Standard (Core)"}, {14, "Enterprise (Core) "}, {17, "Web Server "}, {18, "Cluster Server "},
    {25, "Small Business Server Premium "},
};

// The short form of a service pack text, "SP1 " to "SP5 "; "" for others.
std::string shortServicePack(const std::string& text) {
    // Lowercase, because each character of the text is lowered before it is compared; "Service
    // Pack 3" therefore gives "SP3 ".
    static const std::string kPrefix = "service pack ";
    // There must be at least one character after the prefix, the digit; a bare "Service Pack "
    // gives "".
    if (text.size() < kPrefix.size() + 1) return "";
    for (size_t i = 0; i < kPrefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != kPrefix[i]) return "";
    char digit = text[kPrefix.size()];
    if (digit < '1' || digit > '5') return "";
    return std::string("SP") + digit + " ";
}

// The product name is looked up only from level 1 on, and only when productInfo succeeds. For
// example, a server with product 9 at level 1 gives "Server 2008 Small Business Server ", without
// "Edition ", because the small-business types leave that word out.
void describeVersion60(Win32Api& api, const OsVersion& v, int level, bool x64, std::string& text) {
    uint32_t product = 0;
    bool known = level >= 1 && api.productInfo(v, product);
    const auto& names = v.productType == kWorkstation ? kVistaProducts : kServer2008Products;
    text += v.productType == kWorkstation ? "Vista " : "Server 2008 ";
    if (known) {
        auto name = names.find(product);
        if (name != names.end()) text += name->second;
    }
    if (x64) text += "x64 ";
    bool smallBusiness = known && (product == kProductSmallBusiness || product == kProductSmallBusinessPremium);
    if (level >= 1 && !smallBusiness) text += "Edition ";
}

// At level 0 only "XP " or "Server 2003 " and "x64 " appear. From level 1 on, servers add Storage,
// R2 and the suite's edition, and every description gets "Edition ".
void describeVersion52(Win32Api& api, const OsVersion& v, int level, bool x64, std::string& text) {
    if (v.productType == kWorkstation) {
        text += "XP ";
    } else {
        if (level >= 1 && (v.suiteMask & kSuiteStorageServer)) text += "Storage ";
        text += "Server 2003 ";
        if (level >= 1) {
            if (api.serverR2() != 0) text += "R2 ";
            if (v.suiteMask & kSuiteDatacenter) text += "Datacenter ";
            else if (v.suiteMask & kSuiteEnterprise) text += "Enterprise ";
            else if (v.suiteMask == kSuiteBlade) text += "Web ";
            else if (v.suiteMask & kSuiteComputeServer) text += "Home ";
            else text += "Standard ";
        }
    }
    if (x64) text += "x64 ";
    if (level >= 1) text += "Edition ";
}

}  // namespace

std::string commonDataFolder(Win32Api& api, const std::string& subfolder, const std::string& base) {
    std::string folder = base;
    // Without an override, the common application-data folder is used. When the shell cannot give
    // it, the root of the Windows directory is used.
    if (folder.empty() && !api.commonAppDataFolder(folder)) folder = api.pathStripToRoot(api.windowsDirectory());
    std::string path = api.pathAppend(folder, subfolder);
    // Any other result of creating the directory falls back to the root of the folder, not to the
    // folder itself.
    int result = api.createDirectory(path);
    for (int ok : kCreatedOrPresent)
        if (result == ok) return path;
    return api.pathStripToRoot(folder);
}

bool hostName(Win32Api& api, bool fullyQualified, std::string& name) {
    return api.computerName(fullyQualified, name);
}

std::string osDescription(Win32Api& api, int level) {
    std::string text;
    if (level == 2) text += "Microsoft ";
    if (level >= 1) text += "Windows ";
    OsVersion v;
    // A failed version query or a platform other than NT keeps only the prefix words, for example
    // "Microsoft Windows " at level 2.
    if (!api.versionEx(v) || v.platformId != kPlatformNt) return text;
    bool x64 = api.processorArchitecture() == kArchitectureAmd64;
    if (v.major == 6 && v.minor == 0) {
        describeVersion60(api, v, level, x64, text);
    } else if (v.major == 5 && v.minor == 2) {
        describeVersion52(api, v, level, x64, text);
    } else if (v.major == 5 && v.minor == 1) {
        // Version 5.1 picks its edition at every level, level 0 included.
        text += "XP ";
        text += (v.suiteMask & kSuitePersonal) ? "Home Edition " : "Professional ";
    } else if (v.major == 5 && v.minor == 0) {
        text += "2000 ";
        if (v.productType == kWorkstation) {
            text += "Professional ";
        } else {
            // At level 0 a 2000 server is only "2000 Server ", because the suite tests need level
            // 1.
            if (level >= 1 && (v.suiteMask & kSuiteDatacenter)) text += "Datacenter ";
            else if (level >= 1 && (v.suiteMask & kSuiteEnterprise)) text += "Advanced ";
            text += "Server ";
        }
    }
    // Levels 1 and 2 append the full service pack text and make sure it ends in one space; level 0
    // uses the short "SPn " form or nothing.
    if (level >= 1) {
        if (!v.servicePack.empty()) {
            text += v.servicePack;
            if (text.back() != ' ') text += ' ';
        }
    } else {
        text += shortServicePack(v.servicePack);
    }
    if (level == 2) text += "(Build " + std::to_string(v.build) + ")\n";
    return text;
}

std::string systemErrorText(Win32Api& api, uint32_t code) {
    std::string text = api.formatMessage(code);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

}  // namespace win
