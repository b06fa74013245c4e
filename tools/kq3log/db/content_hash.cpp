/*
 * Computes SHA-256 digests through OpenSSL's EVP interface, of a file or of a block in memory, as
 * lower-case hexadecimal text. Both ways share the same steps: Start makes a context, updates feed
 * it the bytes in order, and Finish closes it and spells out the digest. Owning pointers release
 * the context and the file on the early returns too.
 */
#include "kq3log/db/content_hash.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace kq3db {

namespace {

constexpr size_t CHUNK = 1 << 20;
constexpr char HEX_DIGITS[] = "0123456789abcdef";

struct ContextFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Context = std::unique_ptr<EVP_MD_CTX, ContextFree>;

struct FileClose {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// High half of the byte first, leading zero kept: 0x0a gives "0a", so 32 bytes give 64 digits.
std::string Hex(const unsigned char* digest, unsigned int size) {
  std::string text;
  for (unsigned int i = 0; i < size; ++i) {
    text.push_back(HEX_DIGITS[digest[i] >> 4]);
    text.push_back(HEX_DIGITS[digest[i] & 15]);
  }
  return text;
}

// Null when OpenSSL gives no context or refuses the algorithm; callers test for it before the
// first update.
Context Start() {
  Context context(EVP_MD_CTX_new());
  if (context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) context.reset();
  return context;
}

std::string Finish(EVP_MD_CTX* context) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(context, digest, &size) != 1) return "";
  return Hex(digest, size);
}

}  // namespace

std::optional<std::string> FileSha256(const std::string& path, std::string& error) {
  std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    error = path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  const Context context = Start();
  if (!context) {
    error = "SHA-256 is not available";
    return std::nullopt;
  }
  std::vector<unsigned char> chunk(CHUNK);
  for (;;) {
    const size_t got = std::fread(chunk.data(), 1, chunk.size(), file.get());
    if (got > 0) EVP_DigestUpdate(context.get(), chunk.data(), got);
    // A short read means the end or an error, which ferror tells apart below.
    if (got < chunk.size()) break;
  }
  if (std::ferror(file.get())) {
    error = path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  return Finish(context.get());
}

std::string Sha256Hex(const void* data, size_t size) {
  const Context context = Start();
  if (!context) return "";
  EVP_DigestUpdate(context.get(), data, size);
  return Finish(context.get());
}

}  // namespace kq3db
