// PackWriter: writes the zip packs that FileData reads. Entries are
// deflated or stored; with a password each one is sealed with traditional zip
// encryption (ZipCrypto), the form FileData opens with the pack's password.
//
// Debian's minizip neither encrypts nor decrypts, so the entry bytes are
// compressed and sealed here and handed to minizip raw, with the
// encryption flag set in the entry's headers.
#pragma once

#include <cstddef>
#include <string>

class PackWriter {
public:
    PackWriter() = default;
    PackWriter(const PackWriter&) = delete;
    PackWriter& operator=(const PackWriter&) = delete;
    ~PackWriter();

    // Creates (or replaces) the archive. False when it can't be created.
    bool Open(const char* path);
    // Adds one entry, deflated or stored; a null or empty password leaves it
    // unsealed. False on any write error, after which Close fails too.
    bool Add(const char* name, const void* bytes, size_t size, const char* password,
             bool deflate = true);
    // Writes the central directory. False when anything went wrong.
    bool Close();

private:
    void* m_zip = nullptr;
    bool m_good = true;
};
