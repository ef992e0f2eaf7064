// tests/support/AscSetBytes.h: the files of a BASIC ASC set, byte for byte, written out here
// independently of streams/BKASCFile so that tests and fuzz checks can build sets and read them.
// A set under the base "dir/NAME  .ASC" is the header file "<base>.bin" and the chunk files
// "<base> #000.bin", "<base> #001.bin", ...; each word is little-endian.
#pragma once
#include <cstddef>
#include <string>

// Inline, so that a table of cases in any file that includes this one may use them.
inline const std::string g_strAscHeader("\xEE\x3D\x02\x00\x00\x00", 6);   // the words 15854, 2, 0
inline const std::string g_strAscChunkHead("\xEE\x3D\x00\x01", 4);          // the words 15854, 256
constexpr size_t ASC_CHUNK_DATA = 256;        // data bytes after the head of every chunk
constexpr char ASC_END_BYTE = 26;             // ends the text; spaces fill the chunk after it

// A chunk file: the head, then strData as it is (of any length, for a chunk out of shape).
std::string AscChunk(const std::string& strData);
// A whole chunk file: the head, then strData (at most 256 bytes) padded with spaces to 256.
std::string AscFullChunk(const std::string& strData);
// The data of a set as a writer leaves it: the text, the end byte, spaces to a whole chunk.
std::string AscSetData(const std::string& strText);

// "<base> #000.bin": three digits at least, four from chunk 1000 on.
std::string AscChunkName(const std::string& strBase, int nChunk);

// Writes the header file and strData cut into chunk files of 256 bytes (the last may be
// shorter; no chunk file for empty data). Nothing is added: strData is the set's data whole.
void WriteRawAscSet(const std::string& strBase, const std::string& strData);

// Reads the chunk files from #000 on, up to the first that is not there, and gathers their data
// into strData. True when each was a whole chunk file (the head and 256 bytes); false at the
// first that was not, or could not be read. nChunks: the chunk files read, or the number of
// the one out of shape.
bool ReadAscChunkData(const std::string& strBase, std::string& strData, int& nChunks);
