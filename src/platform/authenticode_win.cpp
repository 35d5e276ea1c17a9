#include "platform/windows_api_win.h"

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <cstdint>
#include <exception>
#include <span>

#include "platform/authenticode.h"
#include "platform/outcome.h"
#include "platform/pe_signature_layout.h"
#include "platform/sha256.h"
#include "platform/system_path_win.h"
#include "platform/wide_text_win.h"

namespace xamu::platform {
namespace {

using Verdict = AuthenticodeSignature::Verdict;

// Results that speak only of the certificates' chain, dates or uses: the pin stands in for
// them. (The code-signing use is not asked for either: the key is what is pinned.)
bool OnlyTheChain(LONG result) {
  return result == CERT_E_UNTRUSTEDROOT || result == CERT_E_CHAINING || result == CERT_E_EXPIRED ||
         result == CERT_E_UNTRUSTEDTESTROOT || result == CERT_E_WRONG_USAGE ||
         result == CERT_E_PURPOSE || result == CERT_E_VALIDITYPERIODNESTING ||
         result == CERT_E_CRITICAL || result == TRUST_E_BASIC_CONSTRAINTS;
}

// Whether the steps up to the signature's own check passed: a result of the chain is taken
// only then, whatever code the system chose to report.
bool SignatureStepsPassed(const CRYPT_PROVIDER_DATA& provider) {
  if (provider.padwTrustStepErrors == nullptr ||
      provider.cdwTrustStepErrors <= TRUSTERROR_STEP_FINAL_SIGPROV) {
    return false;
  }
  for (const DWORD step : {TRUSTERROR_STEP_FINAL_WVTINIT, TRUSTERROR_STEP_FINAL_OBJPROV,
                           TRUSTERROR_STEP_FINAL_SIGPROV}) {
    if (provider.padwTrustStepErrors[step] != 0) return false;
  }
  return true;
}

// The SHA-256 of the certificate's SubjectPublicKeyInfo, as DER, in hex.
std::string PinOf(PCCERT_CONTEXT certificate) {
  BYTE* der = nullptr;
  DWORD size = 0;
  if (!CryptEncodeObjectEx(X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO,
                           &certificate->pCertInfo->SubjectPublicKeyInfo, CRYPT_ENCODE_ALLOC_FLAG,
                           nullptr, &der, &size)) {
    return {};
  }
  std::string pin;
  try {
    pin = Sha256Hex(std::span<const std::uint8_t>(der, size));
  } catch (const std::exception&) {
    // No pin: the signature counts as one without a signer.
  }
  LocalFree(der);
  return pin;
}

std::string NameOf(PCCERT_CONTEXT certificate) {
  wchar_t name[256] = {};
  CertGetNameStringW(certificate, CERT_NAME_ATTR_TYPE, 0, const_cast<char*>(szOID_COMMON_NAME),
                     name, 256);
  return Narrow(name);
}

}  // namespace

AuthenticodeSignature ReadAuthenticodeSignature(const std::string& path) {
  // Only an image is asked about (WinVerifyTrust also reads signatures of other kinds), and
  // its layout is held to what the Linux check asks of it: stricter than the system, which
  // takes bytes after the signature unless told otherwise.
  SignedImage image;
  if (std::optional<AuthenticodeSignature> settled = ReadSignedImage(path, image)) return *settled;

  const std::wstring wide = SystemPath(path);
  WINTRUST_FILE_INFO file{};
  file.cbStruct = sizeof file;
  file.pcwszFilePath = wide.c_str();
  WINTRUST_DATA data{};
  data.cbStruct = sizeof data;
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  data.dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL | WTD_REVOCATION_CHECK_NONE;
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  const LONG result = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);

  AuthenticodeSignature signature;
  if (result == TRUST_E_NOSIGNATURE || result == TRUST_E_SUBJECT_FORM_UNKNOWN) {
    signature.verdict = Verdict::kUnsigned;
    signature.reason = "no signature";
  } else if (result != ERROR_SUCCESS && !OnlyTheChain(result)) {
    signature.verdict = Verdict::kInvalid;
    signature.reason = Outcome::FromSystemError(static_cast<int>(result)).Reason();
    if (result == TRUST_E_BAD_DIGEST) signature.reason = "the file is not what was signed";
  } else if (CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(data.hWVTStateData);
             provider == nullptr || (result != ERROR_SUCCESS && !SignatureStepsPassed(*provider))) {
    signature.verdict = Verdict::kInvalid;
    signature.reason = "the signature does not verify";
  } else {
    CRYPT_PROVIDER_SGNR* signer = WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0);
    if (signer != nullptr && signer->csCertChain > 0 && signer->pasCertChain != nullptr &&
        signer->pasCertChain[0].pCert != nullptr) {
      signature.pin = PinOf(signer->pasCertChain[0].pCert);
      signature.signer = NameOf(signer->pasCertChain[0].pCert);
    }
    signature.verdict = signature.pin.empty() ? Verdict::kInvalid : Verdict::kValid;
    if (signature.pin.empty()) signature.reason = "no signer's certificate";
  }
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  if (signature.verdict != Verdict::kValid) signature.signer.clear();
  return signature;
}

}  // namespace xamu::platform
