// A scripted firmware for the configuration commands: parameter writes
// are kept (so reads after them see them), other commands are answered by
// the test's replies, and the requests read back as a short trace.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "library/os_notify.h"
#include "scripted_firmware.h"

class ConfigFirmware : public ScriptedFirmware {
protected:
    static constexpr size_t kPacket = 28;          // the packet in a request
    static constexpr size_t kData = 28 + 152;      // the data area after it

    void SetUp() override {
        ScriptedFirmware::SetUp();
        setRescanPause(0);
        auto scripted = fake.answer;
        fake.answer = [this, scripted](std::vector<uint8_t>& b) {
            if (oldest(b)) return answerOldest(b);
            keepWrites(b);
            uint32_t error = scripted(b);
            if (b.size() >= kData && u32At(b, 16) >> 28 == 0xF) {
                auto reply = replies.find(b[kPacket + 128]);
                if (reply != replies.end()) {
                    ByteView packet(b.data() + kPacket, 152);
                    reply->second(packet);
                }
            }
            return error;
        };
    }
    void TearDown() override {
        setRescanPause(500);
        ScriptedFirmware::TearDown();
    }

    // Replies to commands by their opcode byte: they may edit the packet
    // (byte 131, a failure) and the scripted values.
    std::map<uint8_t, std::function<void(ByteView&)>> replies;

    // Makes a command fail as the firmware would, with `code`.
    static void failWith(ByteView& packet, uint16_t code) {
        packet.setU8(132, 1);
        packet.setU16(22, code);
    }

    // Each request in order: "lock", "release", "get 0x0303/13",
    // "set 0x0303/13=04", or "cmd 15" with the opcode byte.
    std::vector<std::string> trace() const {
        std::vector<std::string> lines;
        for (const auto& call : fake.calls) lines.push_back(describe(call.buffer));
        return lines;
    }
    // The oldest series' commands other than parameter reads and writes,
    // with packet bytes 0..11.
    std::vector<std::string> oldCommands() const {
        std::vector<std::string> lines;
        for (const auto& call : fake.calls) {
            const auto& b = call.buffer;
            if (!oldest(b) || b[32] == 0x52 || b[32] == 0x53) continue;
            std::string line;
            for (size_t i = 0; i < 12; ++i) {
                char text[4];
                std::snprintf(text, sizeof text, i ? " %02X" : "%02X", b[32 + i]);
                line += text;
            }
            lines.push_back(line);
        }
        return lines;
    }
    // The data area of the last oldest-series request.
    std::vector<uint8_t> oldData() const {
        const auto& b = fake.calls.back().buffer;
        return std::vector<uint8_t>(b.begin() + 544, b.end());
    }

    // Only the commands of the trace, with the command block bytes 131..139.
    std::vector<std::string> commands() const {
        std::vector<std::string> lines;
        for (const auto& call : fake.calls) {
            const auto& b = call.buffer;
            uint8_t op = b[kPacket + 128];
            if (u32At(b, 16) >> 28 != 0xF || op == 0x52 || op == 0x53) continue;
            char text[64];
            std::snprintf(text, sizeof text, "%02X %02X:%02X %02X %02X %02X %02X %02X %02X %02X %02X", op,
                          b[kPacket + 129], b[kPacket + 131], b[kPacket + 132], b[kPacket + 133], b[kPacket + 134],
                          b[kPacket + 135], b[kPacket + 136], b[kPacket + 137], b[kPacket + 138], b[kPacket + 139]);
            lines.push_back(text);
        }
        return lines;
    }
    // The data area of the last command with opcode byte `op`.
    std::vector<uint8_t> dataOf(uint8_t op) const {
        for (auto it = fake.calls.rbegin(); it != fake.calls.rend(); ++it)
            if (it->buffer.size() >= kData && it->buffer[kPacket + 128] == op)
                return std::vector<uint8_t>(it->buffer.begin() + kData, it->buffer.end());
        return {};
    }

    // Port status bytes: every port given is present and well.
    void drivesOn(std::initializer_list<uint8_t> ports, uint8_t status = 0x81) {
        std::vector<uint8_t> map = values.count({0x0002, 3}) ? values[{0x0002, 3}] : std::vector<uint8_t>(128, 0);
        for (uint8_t p : ports) map[p] = status;
        set(0x0002, 3, map);
        for (uint8_t p : ports)
            if (!values.count({static_cast<uint16_t>(0x0200 + p), 11})) set(0x0200 + p, 11, {0xFF});
    }
    void owner(uint8_t port, uint8_t unit) { set(0x0200 + port, 11, {unit}); }
    void units(std::initializer_list<uint8_t> numbers) {
        std::vector<uint8_t> map(32, 0);
        for (uint8_t u : numbers) map[u] = 1;
        set(0x0003, 3, map);
    }

private:
    static bool oldest(const std::vector<uint8_t>& b) {
        return b.size() >= 544 && std::memcmp(&b[4], "Vexor  ", 8) == 0;
    }
    // Oldest-series parameter reads and writes: a 4-byte block header
    // (table, parameter, size) and the value.
    uint32_t answerOldest(std::vector<uint8_t>& b) {
        if (b[32] == 0x53 && b.size() >= 548) {
            uint16_t table = b[544] | b[545] << 8;
            values[{table, b[546]}] = std::vector<uint8_t>(b.begin() + 548, b.begin() + 548 + b[547]);
        }
        if (b[32] == 0x52 && b.size() >= 548) {
            uint16_t table = b[544] | b[545] << 8;
            auto it = values.find({table, b[546]});
            if (it != values.end())
                std::copy_n(it->second.begin(), std::min<size_t>(b[547], it->second.size()), b.begin() + 548);
        }
        return 0;
    }

    void keepWrites(const std::vector<uint8_t>& b) {
        if (b.size() < kData + 8 || u32At(b, 16) >> 28 != 0xF || b[kPacket + 128] != 0x53) return;
        uint16_t table = (b[kData] | b[kData + 1] << 8) & 0x7FFF;
        uint16_t param = b[kData + 2] | b[kData + 3] << 8;
        size_t size = b[kData + 4] | b[kData + 5] << 8;
        values[{table, param}] = std::vector<uint8_t>(b.begin() + kData + 8, b.begin() + kData + 8 + size);
    }

    static std::string describe(const std::vector<uint8_t>& b) {
        uint32_t control = u32At(b, 16);
        if (control == 0xD0000000) return "lock";
        if (control == 0xD0000001) return "release";
        char text[96];
        uint8_t op = b.size() > kPacket + 128 ? b[kPacket + 128] : 0;
        if ((op == 0x52 || op == 0x53) && b.size() >= kData + 8) {
            unsigned table = (b[kData] | b[kData + 1] << 8) & 0x7FFF;
            unsigned param = b[kData + 2] | b[kData + 3] << 8;
            std::snprintf(text, sizeof text, "%s 0x%04X/%u", op == 0x52 ? "get" : "set", table, param);
            std::string line = text;
            if (op == 0x53) {
                size_t size = b[kData + 4] | b[kData + 5] << 8;
                line += "=";
                for (size_t i = 0; i < size && i < 8; ++i) {
                    std::snprintf(text, sizeof text, "%02X", b[kData + 8 + i]);
                    line += text;
                }
            }
            return line;
        }
        std::snprintf(text, sizeof text, "cmd %02X", op);
        return text;
    }
};

// A drive id of controller `c`.
inline uint64_t driveId(uint8_t port, uint8_t c = 0) {
    uint64_t id = 0;
    api_make_drive_id(c, port, &id);
    return id;
}

// A drive list record.
inline api_id_list driveList(std::initializer_list<uint8_t> ports, uint8_t c = 0) {
    api_id_list list{};
    for (uint8_t p : ports) list.ids[list.count++] = driveId(p, c);
    return list;
}

inline uint64_t unitId(uint8_t unit) {
    uint64_t id = 0;
    api_make_unit_id(0, 0xFF, unit, 0xFF, 0xFF, &id);
    return id;
}
