// The data service: start-up records by key, in place of the lobby's shared
// data library. A record is the file SharedData/KEY.rec in the folder the
// library was loaded from; the key comes from the command line, so only
// [A-Za-z0-9_.-] up to 64 bytes (and no "..") can name a file.
#pragma once

#include <string>
#include <vector>

namespace platform::dataservice {

// The record interface the framework reaches through KDVInterface.
class DynamicDataSource {
public:
    virtual ~DynamicDataSource() = default;
    // The index of the key's record, or -1 when there is none.
    virtual int FindData(const char* key) = 0;
    virtual int GetDataSize(int index) = 0;
    // The record's bytes, valid while the source lives; null for a bad index.
    virtual const void* GetData(int index) = 0;
};

using KDVInterfaceFn = DynamicDataSource* (*)();

// The source of the folder the library was last loaded from.
DynamicDataSource* KDVInterface();

// The library is present in a folder holding a SharedData folder; loading it
// makes that folder the source's.
bool IsPresentIn(const std::string& folder);
void OnLoad(const std::string& folder);

// True for a key that may name a record file.
bool IsValidKey(const char* key);

}  // namespace platform::dataservice
