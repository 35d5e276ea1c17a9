#pragma once

#include <string>

// The Authenticode signature that a Windows program image carries inside itself: whether it
// holds, and who signed it. On Linux the image's digest and the PKCS #7 signature are checked
// with OpenSSL's libcrypto; on Windows by WinVerifyTrust. Neither asks for a chain to a
// trusted root, the certificate's dates or its revocation: the caller compares the signer's
// key with the keys it pins, which stand in for a chain.
namespace xamu::platform {

struct AuthenticodeSignature {
  enum class Verdict {
    kNoImage,     // not a Windows program image
    kUnreadable,  // a file that cannot be read, which may be an image
    kUnsigned,    // an image without a signature
    kInvalid,     // a signature that does not hold: the file changed since, or it is malformed
    kValid,       // the file is what its signer signed
  };
  Verdict verdict = Verdict::kNoImage;
  std::string signer;  // the signer certificate's common name, when valid
  // The SHA-256 of the signer certificate's SubjectPublicKeyInfo in lower-case hex, when valid.
  std::string pin;
  std::string reason;  // why it is not valid
};

// The signature of the file at `path`, an untrusted file from the network.
AuthenticodeSignature ReadAuthenticodeSignature(const std::string& path);

}  // namespace xamu::platform
