// ReadWholeFile: a whole file in memory for the document readers.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Reads the file (through the file layer, with the path as given) into
// `bytes`, one zero byte added after its contents, and returns the file's
// size. Throws std::runtime_error("cannot open file " + path) when it can't
// be opened or read.
size_t ReadWholeFile(const char* path, std::vector<char>& bytes);

// The same for the documents' LoadFile: false with the error's text in
// `errorText` instead of the exception.
bool ReadWholeFile(const char* path, std::vector<char>& bytes, size_t& size,
                   std::string& errorText);
