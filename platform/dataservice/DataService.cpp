/*
 * Serves small records from files, reading each on first request and keeping it in memory. OnLoad
 * picks the folder and creates the source, KDVInterface hands it out (null before the first
 * OnLoad), and callers turn a key into an index with FindData before asking for size and bytes.
 */
#include "platform/dataservice/DataService.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/files/Files.h"

namespace platform::dataservice {

namespace {

constexpr size_t kMaxKey = 64;
// Records are small fixed-size blocks; anything larger is not one.
constexpr long kMaxRecordFile = 1 << 20;

class FolderDataSource : public DynamicDataSource {
public:
    explicit FolderDataSource(std::string folder) : m_folder(std::move(folder)) {}

    // Records are only ever appended, so an index stays good for the source's life. A miss is not
    // remembered, and the next call tries the file again.
    int FindData(const char* key) override {
        if (!IsValidKey(key)) return -1;
        for (size_t i = 0; i < m_records.size(); ++i) {
            if (m_records[i].key == key) return static_cast<int>(i);
        }
        std::string path = m_folder + "SharedData/" + key + ".rec";
        std::FILE* file = files::OpenFile(path.c_str(), "rb");
        if (!file) return -1;
        Record record;
        record.key = key;
        char buffer[4096];
        size_t n;
        long total = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            total += static_cast<long>(n);
            // A file of exactly 1048576 bytes is accepted; one byte more stops the reading, and
            // the record is dropped after the file is closed.
            if (total > kMaxRecordFile) break;
            record.bytes.insert(record.bytes.end(), buffer, buffer + n);
        }
        std::fclose(file);
        if (total > kMaxRecordFile) return -1;
        // Growing the vector moves the records but not their byte buffers, so pointers from
        // GetData stay valid.
        m_records.push_back(std::move(record));
        return static_cast<int>(m_records.size() - 1);
    }
    int GetDataSize(int index) override {
        return Valid(index) ? static_cast<int>(m_records[index].bytes.size()) : 0;
    }
    const void* GetData(int index) override {
        return Valid(index) ? m_records[index].bytes.data() : nullptr;
    }
    const std::string& Folder() const { return m_folder; }

private:
    struct Record {
        std::string key;
        std::vector<char> bytes;
    };
    bool Valid(int index) const {
        return index >= 0 && static_cast<size_t>(index) < m_records.size();
    }
    std::string m_folder;
    std::vector<Record> m_records;
};

std::unique_ptr<FolderDataSource> g_source;

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

// Slashes are not in the allowed set, so a key cannot name another folder: "user.1" passes, "a/b"
// and "a..b" do not.
bool IsValidKey(const char* key) {
    if (!key || !*key) return false;
    size_t n = std::strlen(key);
    if (n > kMaxKey || std::strstr(key, "..")) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = key[i];
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '.' || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool IsPresentIn(const std::string& folder) {
    return files::IsDirectory((WithSlash(folder) + "SharedData").c_str());
}

void OnLoad(const std::string& folder) {
    std::string f = WithSlash(folder);
    // Loading the same folder again, with or without the final slash, keeps the source and its
    // records. Another folder destroys the old source, and with it the pointers callers got from
    // it.
    if (!g_source || g_source->Folder() != f) g_source = std::make_unique<FolderDataSource>(f);
}

DynamicDataSource* KDVInterface() {
    return g_source.get();
}

}  // namespace platform::dataservice
