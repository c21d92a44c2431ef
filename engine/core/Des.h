// Des: the engine's DES block cipher and the sealed engine notice.
//
// Bits are numbered from the least significant bit of each byte (bit i of
// a block is bit i mod 8 of byte i div 8); with that numbering the tables
// are those of FIPS 46. Ciphertexts therefore equal a standard DES's only
// when every byte is bit-reversed on the way in and out.
//
// Keys: up to 16 bytes are used, zero-filled to 16. Bytes 0-7 are key 1;
// a key of 9 bytes or more turns on two-key mode with bytes 8-15 as key 2:
// E1 D2 E1 to encipher, D1 E2 D1 to decipher.
//
// Blocks are processed in ECB mode (no IV, no chaining, no padding). The
// cipher keeps its working state on the stack, so calls on several threads
// don't disturb each other.
#pragma once

// Enciphers (decrypt 0) or deciphers `length` bytes from in to out (which
// may be the same buffer). False for a null buffer or key, and for a
// length that is not a whole number of 8-byte blocks: a partial block
// would be read and written past the buffers.
bool DesCrypt(void* out, const void* in, int length, const void* key, int keyLength, int decrypt);

// Deciphers the engine's sealed 144-byte notice and, given a non-empty
// caption, logs it at LOG_INFO as "\n\n<caption>\n\n<notice>". Engine
// start-up calls it without a caption, so nothing is written.
void LogEngineNotice(const char* caption);
