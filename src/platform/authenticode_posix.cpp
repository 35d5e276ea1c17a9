/*
 * Verifies the Authenticode signature of a PE file with libcrypto. ReadSignedImage finds the
 * embedded PKCS #7 data, or settles the verdict itself for a file that is not a signed image.
 * Check parses the SpcIndirectDataContent by hand to get the signed digest of the image, and
 * recomputes that digest over the file without the checksum and the certificate table. It then
 * verifies the signature over the content without any certificate chain, and returns the signer
 * key's SHA-256 as the pin. Each failing step returns kInvalid with a reason, and a guard clears
 * libcrypto's error queue on every return.
 */
#include "platform/authenticode.h"

#include <openssl/asn1.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/pe_signature_layout.h"
#include "platform/sha256.h"

// The layout of the image is read by pe_signature_layout.h; the cryptography is libcrypto's.
namespace xamu::platform {
namespace {

using Bytes = std::span<const std::uint8_t>;
using Verdict = AuthenticodeSignature::Verdict;

constexpr const char* kSpcIndirectData = "1.3.6.1.4.1.311.2.1.4";
constexpr const char* kSpcPeImageData = "1.3.6.1.4.1.311.2.1.15";

// Wraps a libcrypto free function as a unique_ptr deleter, so each object is freed on every early
// return in Check.
template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using Pkcs7 = std::unique_ptr<PKCS7, Deleter<PKCS7, PKCS7_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using Store = std::unique_ptr<X509_STORE, Deleter<X509_STORE, X509_STORE_free>>;
using Algorithm = std::unique_ptr<X509_ALGOR, Deleter<X509_ALGOR, X509_ALGOR_free>>;
using Digest = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX, EVP_MD_CTX_free>>;
// sk_X509_free frees only the stack. The certificates that PKCS7_get0_signers returns still belong
// to the PKCS7.
void FreeSigners(STACK_OF(X509) * signers) {
  sk_X509_free(signers);
}
using Signers = std::unique_ptr<STACK_OF(X509), Deleter<STACK_OF(X509), FreeSigners>>;

// The image's digest by `md`: the whole file but CheckSum, the certificate table's entry and
// the table itself.
std::vector<std::uint8_t> ImageDigest(Bytes file, const PeSignatureLayout& layout,
                                      const EVP_MD* md) {
  const Digest context(EVP_MD_CTX_new());
  std::vector<std::uint8_t> digest(EVP_MAX_MD_SIZE);
  unsigned length = 0;
  // Each range is half-open, and an empty or reversed range adds nothing.
  const auto add = [&](std::size_t from, std::size_t to) {
    if (to > from) EVP_DigestUpdate(context.get(), file.data() + from, to - from);
  };
  // An empty result means failure, and Check treats it as a digest that differs.
  if (!context || EVP_DigestInit_ex(context.get(), md, nullptr) != 1) return {};
  // For example, take a checksum at 216, a certificate entry at 280, and a table at 1000 of size
  // 2000 in a 3000-byte file. The bytes hashed are 0–215, 220–279 and 288–999, and nothing after
  // the table.
  add(0, layout.checksum);
  add(layout.checksum + 4, layout.certificate_entry);
  add(layout.certificate_entry + 8, layout.table);
  add(layout.table + layout.table_size, file.size());
  if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) return {};
  // EVP_MAX_MD_SIZE fits any digest. The vector is then shrunk to the length reported by the final
  // call: 32 for SHA-256 and 20 for SHA-1.
  digest.resize(length);
  return digest;
}

// The contents octets of a DER value (without its tag and length); none when malformed.
std::optional<Bytes> ContentsOctets(Bytes der) {
  const unsigned char* p = der.data();
  long length = 0;
  int tag = 0;
  int xclass = 0;
  const int info = ASN1_get_object(&p, &length, &tag, &xclass, static_cast<long>(der.size()));
  // Bit 0x80 is ASN1_get_object's error flag. A primitive value has no inner values to walk, so it
  // is refused too.
  if ((info & 0x80) != 0 || (info & V_ASN1_CONSTRUCTED) == 0) return std::nullopt;
  const std::size_t header = static_cast<std::size_t>(p - der.data());
  // The declared length must fit within the bytes after the header, so a truncated value is
  // refused instead of being read past.
  if (static_cast<std::size_t>(length) > der.size() - header) return std::nullopt;
  return der.subspan(header, static_cast<std::size_t>(length));
}

// The next DER value of `rest`, whole, and the rest after it.
std::optional<Bytes> NextValue(Bytes& rest) {
  const unsigned char* p = rest.data();
  long length = 0;
  int tag = 0;
  int xclass = 0;
  const int info = ASN1_get_object(&p, &length, &tag, &xclass, static_cast<long>(rest.size()));
  // Primitive values are accepted here, because the callers take values of any kind one at a time.
  if ((info & 0x80) != 0) return std::nullopt;
  const std::size_t whole =
      static_cast<std::size_t>(p - rest.data()) + static_cast<std::size_t>(length);
  // `rest` moves forward only when the whole value fits. On failure it is left as it was.
  if (whole > rest.size()) return std::nullopt;
  const Bytes value = rest.first(whole);
  rest = rest.subspan(whole);
  return value;
}

AuthenticodeSignature Invalid(std::string reason) {
  return {.verdict = Verdict::kInvalid, .signer = {}, .pin = {}, .reason = std::move(reason)};
}

// The signature of one PKCS #7 signed data against the image.
AuthenticodeSignature Check(Bytes file, const PeSignatureLayout& layout, Bytes der) {
  const unsigned char* p = der.data();
  // d2i_PKCS7 moves p past the parsed DER, and the padding check below relies on that.
  const Pkcs7 p7(d2i_PKCS7(nullptr, &p, static_cast<long>(der.size())));
  // A signed data without its content parses too.
  if (!p7 || !PKCS7_type_is_signed(p7.get()) || p7->d.sign == nullptr) {
    return Invalid("no PKCS #7 signed data");
  }
  // What follows the DER in its entry is padding to 8 bytes, and nothing else.
  const std::size_t used = static_cast<std::size_t>(p - der.data());
  // For example, a 1,003-byte DER in a 1,008-byte entry leaves 5 trailing bytes, which are allowed
  // only if all of them are zero. Eight or more trailing bytes are always refused.
  if (der.size() - used >= 8 || std::any_of(der.begin() + static_cast<std::ptrdiff_t>(used),
                                            der.end(), [](std::uint8_t b) { return b != 0; })) {
    return Invalid("bytes after the signature");
  }
  PKCS7* inner = p7->d.sign->contents;
  char type[64] = {};
  // The inner content must be of type kSpcIndirectData and carried as a SEQUENCE, whose encoding
  // is parsed below.
  if (inner == nullptr || OBJ_obj2txt(type, sizeof type, inner->type, 1) <= 0 ||
      std::strcmp(type, kSpcIndirectData) != 0 || inner->d.other == nullptr ||
      inner->d.other->type != V_ASN1_SEQUENCE) {
    return Invalid("no Authenticode content");
  }
  // value.sequence holds the whole DER of the SEQUENCE, tag and length included, which is why
  // ContentsOctets is applied first.
  const ASN1_STRING* sequence = inner->d.other->value.sequence;
  const Bytes content(ASN1_STRING_get0_data(sequence),
                      static_cast<std::size_t>(ASN1_STRING_length(sequence)));
  // SpcIndirectDataContent: the data's description, then the DigestInfo.
  const std::optional<Bytes> octets = ContentsOctets(content);
  if (!octets) return Invalid("malformed Authenticode content");
  Bytes rest = *octets;
  const std::optional<Bytes> description = NextValue(rest);
  const std::optional<Bytes> digest_info = NextValue(rest);
  const std::optional<Bytes> digest_parts =
      digest_info ? ContentsOctets(*digest_info) : std::nullopt;
  // Exactly two values are allowed, so anything left after the DigestInfo is refused.
  if (!description || !digest_parts || !rest.empty()) {
    return Invalid("malformed Authenticode content");
  }
  // The description says that a PE image was signed.
  std::optional<Bytes> description_parts = ContentsOctets(*description);
  const std::optional<Bytes> kind =
      description_parts ? NextValue(*description_parts) : std::nullopt;
  // The first value of the description is its type identifier, and d2i_ASN1_OBJECT parses it from
  // its full DER.
  const unsigned char* k = kind ? kind->data() : nullptr;
  std::unique_ptr<ASN1_OBJECT, Deleter<ASN1_OBJECT, ASN1_OBJECT_free>> kind_object(
      kind ? d2i_ASN1_OBJECT(nullptr, &k, static_cast<long>(kind->size())) : nullptr);
  char kind_text[64] = {};
  if (!kind_object || OBJ_obj2txt(kind_text, sizeof kind_text, kind_object.get(), 1) <= 0 ||
      std::strcmp(kind_text, kSpcPeImageData) != 0) {
    return Invalid("not the signature of a PE image");
  }
  Bytes parts = *digest_parts;
  // The DigestInfo holds the algorithm identifier first, then the digest as an OCTET STRING.
  const std::optional<Bytes> algorithm_der = NextValue(parts);
  const std::optional<Bytes> signed_digest_der = NextValue(parts);
  if (!algorithm_der || !signed_digest_der) return Invalid("malformed Authenticode digest");
  const unsigned char* a = algorithm_der->data();
  const Algorithm algorithm(d2i_X509_ALGOR(nullptr, &a, static_cast<long>(algorithm_der->size())));
  // SHA-256, or SHA-1 of older signatures: no weaker digest stands for the file.
  const int nid = algorithm ? OBJ_obj2nid(algorithm->algorithm) : NID_undef;
  // Any other algorithm, or one that does not parse, leaves md null, and the signature is refused.
  const EVP_MD* md = nid == NID_sha256 ? EVP_sha256() : nid == NID_sha1 ? EVP_sha1() : nullptr;
  const unsigned char* d = signed_digest_der->data();
  std::unique_ptr<ASN1_OCTET_STRING, Deleter<ASN1_OCTET_STRING, ASN1_OCTET_STRING_free>>
      signed_digest(
          d2i_ASN1_OCTET_STRING(nullptr, &d, static_cast<long>(signed_digest_der->size())));
  if (md == nullptr || !signed_digest) return Invalid("a digest other than SHA-256 or SHA-1");
  const std::vector<std::uint8_t> actual = ImageDigest(file, layout, md);
  const Bytes expected(ASN1_STRING_get0_data(signed_digest.get()),
                       static_cast<std::size_t>(ASN1_STRING_length(signed_digest.get())));
  // Lengths are compared as well, so a digest of another size never matches.
  if (actual.empty() || !std::equal(actual.begin(), actual.end(), expected.begin(), expected.end()))
    return Invalid("the file is not what was signed: its digest differs");

  // The signed attributes' digest of the content octets, and the signature over them.
  const Bio contents(BIO_new_mem_buf(octets->data(), static_cast<int>(octets->size())));
  const Store store(X509_STORE_new());
  if (!contents || !store ||
      PKCS7_verify(p7.get(), nullptr, store.get(), contents.get(), nullptr, PKCS7_NOVERIFY) != 1) {
    return Invalid("the signature does not verify");
  }
  const Signers signers(PKCS7_get0_signers(p7.get(), nullptr, 0));
  X509* signer =
      signers && sk_X509_num(signers.get()) > 0 ? sk_X509_value(signers.get(), 0) : nullptr;
  unsigned char* key = nullptr;
  // i2d_X509_PUBKEY allocates `key` holding the DER of the SubjectPublicKeyInfo, and it is freed
  // right after hashing.
  const int key_length = signer ? i2d_X509_PUBKEY(X509_get_X509_PUBKEY(signer), &key) : -1;
  if (key_length <= 0) return Invalid("no signer's certificate");
  AuthenticodeSignature valid{.verdict = Verdict::kValid, .signer = {}, .pin = {}, .reason = {}};
  valid.pin = Sha256Hex(std::span<const std::uint8_t>(key, static_cast<std::size_t>(key_length)));
  OPENSSL_free(key);
  char name[256] = {};
  // A certificate without a common name still gives kValid, with an empty signer.
  if (X509_NAME_get_text_by_NID(X509_get_subject_name(signer), NID_commonName, name, sizeof name) >
      0) {
    valid.signer = name;
  }
  return valid;
}

}  // namespace

AuthenticodeSignature ReadAuthenticodeSignature(const std::string& path) {
  SignedImage image;
  // When ReadSignedImage settles the verdict itself, that verdict is returned as is and no
  // libcrypto call runs. Otherwise `image` holds the bytes, the layout and the signature DER that
  // Check uses.
  if (std::optional<AuthenticodeSignature> settled = ReadSignedImage(path, image)) return *settled;
  // libcrypto's errors stay in the thread's queue, where later TLS code would find them.
  struct ClearErrors {
    ClearErrors() = default;
    ClearErrors(const ClearErrors&) = delete;
    ClearErrors& operator=(const ClearErrors&) = delete;
    // The destructor runs after Check's result is built, so errors raised anywhere in Check are
    // cleared on every return path.
    ~ClearErrors() { ERR_clear_error(); }
  } clear_errors;
  return Check(image.bytes, image.layout, image.der);
}

}  // namespace xamu::platform
