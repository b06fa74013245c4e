/*
 * Computes the SHA-256 values that identify walks and finds how much of a log the database already
 * holds. A piece is hashed together with the log's header, either as its bytes arrive
 * (PieceHasher) or again from the file (HashRange); both feed the header first, so their digests
 * can be compared. FirstNewByte relies on that to step over stored walks one after another.
 * FileSha256 is separate and hashes a file as it stands.
 */
#include "kq3log/db/log_pieces.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace kq3db {

namespace {

constexpr size_t CHUNK = 1 << 20;

// unique_ptr calls its deleter for non-null pointers only, so fclose never sees the null of a
// failed fopen.
struct FileClose {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
struct ContextFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Context = std::unique_ptr<EVP_MD_CTX, ContextFree>;

// Null when the context cannot be allocated or set up, so callers must test it before use.
Context Sha256Context() {
  Context context(EVP_MD_CTX_new());
  if (context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) context.reset();
  return context;
}

// Finishes the context, which can take no more bytes afterwards. Each byte gives two digits, high
// half first: 0xA7 becomes "a7". A failed digest gives empty text.
std::string HexDigest(EVP_MD_CTX* context) {
  constexpr char DIGITS[] = "0123456789abcdef";
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(context, digest, &size) != 1) return "";
  std::string text;
  for (unsigned int i = 0; i < size; ++i) {
    text.push_back(DIGITS[digest[i] >> 4]);
    text.push_back(DIGITS[digest[i] & 15]);
  }
  return text;
}

// Feeds bytes [begin, end) of the file to every context that still wants them: `wanted[i]` bytes.
sys::Status Feed(std::FILE* file, uint64_t begin, uint64_t end, EVP_MD_CTX* const* contexts,
                 const uint64_t* wanted, size_t count, const std::string& path) {
  if (fseeko(file, static_cast<off_t>(begin), SEEK_SET) != 0) return sys::Failure(path + ": " + std::strerror(errno));
  std::vector<unsigned char> chunk(CHUNK);
  uint64_t done = 0;
  while (begin + done < end) {
    // The last read is cut to what is left, so bytes past `end` never reach a hash: 2.5 MiB is
    // read as 1, 1 and 0.5 MiB.
    const size_t want = static_cast<size_t>(std::min<uint64_t>(chunk.size(), end - begin - done));
    const size_t got = std::fread(chunk.data(), 1, want, file);
    if (got == 0) return sys::Failure(path + ": the log is shorter than it was a moment ago");
    for (size_t i = 0; i < count; ++i) {
      // Each context stops at its own count. With 100 bytes wanted and reads of 64, it takes 64
      // and then 36.
      if (wanted[i] > done) EVP_DigestUpdate(contexts[i], chunk.data(), std::min<uint64_t>(got, wanted[i] - done));
    }
    done += got;
  }
  return {};
}

// The SHA-256 of the header and bytes [begin, end).
sys::Result<std::string> HashRange(std::FILE* file, uint64_t begin, uint64_t end, const std::string& path) {
  // One context takes both ranges in turn, so the digest is that of the header directly followed
  // by the piece, whatever lies between them in the file.
  const Context context = Sha256Context();
  if (!context) return sys::Failure("SHA-256 is not available");
  EVP_MD_CTX* contexts[] = {context.get()};
  const uint64_t header[] = {LOG_HEADER_BYTES};
  if (sys::Status fed = Feed(file, 0, LOG_HEADER_BYTES, contexts, header, 1, path); !fed) return sys::Failure(fed.Reason());
  const uint64_t wanted[] = {end - begin};
  if (sys::Status fed = Feed(file, begin, end, contexts, wanted, 1, path); !fed) return sys::Failure(fed.Reason());
  return HexDigest(context.get());
}

}  // namespace

sys::Result<std::string> FileSha256(const std::string& path) {
  std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
  if (!file) return sys::Failure(path + ": " + std::strerror(errno));
  const Context context = Sha256Context();
  if (!context) return sys::Failure("SHA-256 is not available");
  std::vector<unsigned char> chunk(CHUNK);
  for (;;) {
    const size_t got = std::fread(chunk.data(), 1, chunk.size(), file.get());
    if (got > 0) EVP_DigestUpdate(context.get(), chunk.data(), got);
    // A short read means the end or an error; ferror below tells them apart, so a partly read file
    // yields no hash.
    if (got < chunk.size()) break;
  }
  if (std::ferror(file.get())) return sys::Failure(path + ": " + std::strerror(errno));
  return HexDigest(context.get());
}

struct PieceHasher::EvpContext {
  EVP_MD_CTX* context;
};

PieceHasher::PieceHasher() {
  Context whole = Sha256Context(), start = Sha256Context();
  // Both contexts or neither: if one fails, the unique_ptrs free the other and nothing is handed
  // to the members.
  if (!whole || !start) return;
  whole_ = new EvpContext{whole.release()};
  start_ = new EvpContext{start.release()};
}

PieceHasher::~PieceHasher() {
  for (EvpContext* c : {whole_, start_}) {
    if (c != nullptr) EVP_MD_CTX_free(c->context);
    delete c;
  }
}

// The first call must carry the whole header and nothing else, because headerDone_ is set after
// one call whatever its length. Header bytes are not counted in added_.
void PieceHasher::Add(const uint8_t* bytes, size_t length) {
  if (!Ready()) return;
  EVP_DigestUpdate(whole_->context, bytes, length);
  // The header goes into both; of the piece, the start window only its first bytes.
  if (!headerDone_) {
    EVP_DigestUpdate(start_->context, bytes, length);
    headerDone_ = true;
    return;
  }
  // With 100 bytes of the window left and 300 arriving, the start hash takes 100 and the whole
  // hash all 300.
  if (added_ < START_WINDOW) EVP_DigestUpdate(start_->context, bytes, std::min<uint64_t>(length, START_WINDOW - added_));
  added_ += length;
}

PieceHashes PieceHasher::Hashes() const {
  if (!Ready()) return {};
  PieceHashes hashes;
  for (auto [from, into] : {std::pair{whole_, &hashes.sha256}, std::pair{start_, &hashes.startSha256}}) {
    // Finishing a context ends it, so a copy is finished instead. Hashes can thus be asked for in
    // the middle of a piece, and Add can go on.
    const Context copy = Sha256Context();
    if (copy && EVP_MD_CTX_copy_ex(copy.get(), from->context) == 1) *into = HexDigest(copy.get());
  }
  return hashes;
}

uint64_t PieceHasher::Length() const { return added_; }

// Walks along the log from the end of the header, adding the key of each stored walk it recognises
// to `walks`. After pieces of 5000 and 3000 bytes it returns the header length plus 8000. It
// returns `size` when everything is stored, and the header length when nothing is.
sys::Result<uint64_t> FirstNewByte(SurveyDb& db, const std::string& path, uint64_t size,
                                   std::vector<std::string>& walks) {
  std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
  if (!file) return sys::Failure(path + ": " + std::strerror(errno));
  uint64_t at = LOG_HEADER_BYTES;
  while (at < size) {
    // The walks whose piece could begin here: those that begin with the same window, and the
    // short ones, which have no whole window to compare.
    const uint64_t window = std::min(size - at, START_WINDOW);
    auto start = HashRange(file.get(), at, at + window, path);
    if (!start) return sys::Failure(start.Reason());
    struct Candidate {
      std::string sha256;
      uint64_t length;
    };
    std::vector<Candidate> candidates;
    // The length bound keeps `at` from passing `size`, and the order tries the longest first, so a
    // stored walk that is merely the beginning of a longer one does not win.
    sys::Status found = db.Execute(
        "SELECT sha256, length FROM walks WHERE length IS NOT NULL AND length <= ? AND (start_sha256 = ? OR length < ?)"
        " ORDER BY length DESC",
        {static_cast<int64_t>(size - at), *start, static_cast<int64_t>(START_WINDOW)}, [&](const Row& row) {
          // A length of 0 must not get in: a match would leave `at` where it is and the loop could
          // repeat forever.
          if (row.size() == 2 && std::holds_alternative<std::string>(row[0]) && std::holds_alternative<int64_t>(row[1]) &&
              std::get<int64_t>(row[1]) > 0) {
            candidates.push_back({std::get<std::string>(row[0]), static_cast<uint64_t>(std::get<int64_t>(row[1]))});
          }
          return true;
        });
    if (!found) return sys::Failure(found.Reason());
    bool matched = false;
    for (const Candidate& c : candidates) {
      // The start window only narrows the choice; the hash over the full stored length decides.
      auto sha = HashRange(file.get(), at, at + c.length, path);
      if (!sha) return sys::Failure(sha.Reason());
      if (*sha != c.sha256) continue;
      walks.push_back(c.sha256.substr(0, 16));
      at += c.length;
      matched = true;
      break;
    }
    // The search ends at the first piece no walk matches, so stored walks further on are not
    // looked for.
    if (!matched) break;
  }
  return at;
}

}  // namespace kq3db
