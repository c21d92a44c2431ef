// startup-record --out FILE --host H --port P --area A --num N --login NAME
//                --word W --name DISPLAY
// Writes the 660-byte start-up record that the client reads for its key
// (SharedData/KEY.rec beside it). The display name may be GBK or UTF-8; it
// is stored as GBK.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/dataservice/StartupRecord.h"
#include "platform/text/GbkText.h"

namespace {

int Usage(const char* why) {
    std::fprintf(stderr,
                 "startup-record: %s\n"
                 "usage: startup-record --out FILE --host H --port P --area A --num N "
                 "--login NAME --word W --name DISPLAY\n",
                 why);
    return 2;
}

// Strict UTF-8 with at least one multi-byte sequence: GBK text almost never
// passes, plain ASCII needs no conversion.
bool IsUtf8Text(const std::string& s) {
    bool wide = false;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        }
        wide |= n > 1;
        i += n;
    }
    return wide;
}

bool ParseU32(const std::string& text, uint32_t* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (*end || v > 0xFFFFFFFFull || text[0] == '-') return false;
    *out = static_cast<uint32_t>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> args;
    for (int i = 1; i < argc; i += 2) {
        std::string key = argv[i];
        if (key.rfind("--", 0) != 0 || i + 1 >= argc)
            return Usage("arguments come in --KEY VALUE pairs");
        args[key.substr(2)] = argv[i + 1];
    }
    for (const char* required : {"out", "host", "port", "area", "num", "login"}) {
        if (!args.count(required))
            return Usage((std::string("--") + required + " is required").c_str());
    }
    namespace pd = platform::dataservice;
    pd::StartupRecordFields f;
    f.host = args["host"];
    f.port = args["port"];
    f.login = args["login"];
    uint32_t port = 0;
    if (!ParseU32(f.port, &port) || port > 65535) return Usage("--port must be 0 to 65535");
    if (!ParseU32(args["area"], &f.areaId)) return Usage("--area must be a number");
    if (!ParseU32(args["num"], &f.numId)) return Usage("--num must be a number");
    if (args.count("word") && !ParseU32(args["word"], &f.word))
        return Usage("--word must be a number");
    f.name = args.count("name") ? args["name"] : f.login;
    if (IsUtf8Text(f.name)) f.name = text::Utf8ToGbk(f.name);

    const std::string record = pd::BuildStartupRecord(f);
    std::FILE* out = std::fopen(args["out"].c_str(), "wb");
    if (!out) return Usage(("cannot write " + args["out"]).c_str());
    bool ok = std::fwrite(record.data(), 1, record.size(), out) == record.size();
    ok = std::fclose(out) == 0 && ok;
    if (!ok) return Usage(("cannot write " + args["out"]).c_str());
    return 0;
}
