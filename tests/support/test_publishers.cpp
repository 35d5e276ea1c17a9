/*
 * Prepares material for code-signing tests: a minimal 32-bit console program built byte by byte,
 * and two publishers, A and B, with certificates issued by a throwaway root that openssl makes
 * through the host shell. The constructor records each publisher's pin, the SHA-256 of its DER
 * public key, or leaves an error when the shell fails. Programs signs the plain program as each
 * publisher with osslsigncode and derives a copy with one flipped byte. Cases pairs those programs
 * with pin settings and the expected outcome.
 */
#include "support/test_publishers.h"

#include "support/files.h"
#include "support/host_shell.h"

namespace xamu::testing {
namespace {

// Little-endian writes: Put32 at 0x3C with 0x40 stores 40 00 00 00.
void Put16(TipoArregloByte& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(TipoArregloByte& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// '...' for the machine's shell.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  // A single quote cannot appear inside single quotes, so it closes the quote, adds an escaped one
  // and reopens: it's becomes 'it'\''s'.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

TipoArregloByte SmallWindowsProgram() {
  // A PE32 image: the DOS header, "PE\0\0" at 0x40, the file header, the optional header
  // with its 16 data directories, one section header; then the section at 0x200.
  TipoArregloByte b(0x400, 0);
  b[0] = 'M';
  b[1] = 'Z';
  Put32(b, 0x3C, 0x40);
  Put32(b, 0x40, 0x00004550);
  const std::size_t file = 0x44;
  Put16(b, file, 0x14C);        // i386
  Put16(b, file + 2, 1);        // one section
  Put16(b, file + 16, 224);     // SizeOfOptionalHeader
  Put16(b, file + 18, 0x0102);  // an executable for 32-bit machines
  const std::size_t opt = file + 20;
  Put16(b, opt, 0x10B);
  Put32(b, opt + 4, 0x200);      // SizeOfCode
  Put32(b, opt + 16, 0x1000);    // AddressOfEntryPoint
  Put32(b, opt + 20, 0x1000);    // BaseOfCode
  Put32(b, opt + 28, 0x400000);  // ImageBase
  Put32(b, opt + 32, 0x1000);    // SectionAlignment
  Put32(b, opt + 36, 0x200);     // FileAlignment
  Put16(b, opt + 40, 6);         // the oldest system: 6.1
  Put16(b, opt + 42, 1);
  Put16(b, opt + 48, 6);
  Put16(b, opt + 50, 1);
  Put32(b, opt + 56, 0x2000);    // SizeOfImage
  Put32(b, opt + 60, 0x200);     // SizeOfHeaders
  Put16(b, opt + 68, 3);         // the console subsystem
  Put32(b, opt + 72, 0x100000);  // stack reserve and commit, heap reserve and commit
  Put32(b, opt + 76, 0x1000);
  Put32(b, opt + 80, 0x100000);
  Put32(b, opt + 84, 0x1000);
  Put32(b, opt + 92, 16);  // NumberOfRvaAndSizes
  const std::size_t section = opt + 224;
  // The rest of the name field keeps its zero bytes.
  for (int i = 0; const char c : std::string(".text"))
    b[section + i++] = static_cast<std::uint8_t>(c);
  Put32(b, section + 8, 0x1000);       // VirtualSize
  Put32(b, section + 12, 0x1000);      // VirtualAddress
  Put32(b, section + 16, 0x200);       // SizeOfRawData
  Put32(b, section + 20, 0x200);       // PointerToRawData
  Put32(b, section + 36, 0x60000020);  // code, executable, readable
  b[0x200] = 0x31;                     // xor eax, eax
  b[0x201] = 0xC0;
  b[0x202] = 0xC3;  // ret
  return b;
}

TestPublishers::TestPublishers() {
  const std::string dir = Quoted(HostPath(dir_.Text()));
  // With set -e, the first failing command stops the script with a nonzero exit code.
  std::string script = "set -e; cd " + dir +
                       "; openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.crt "
                       "-days 3650 -subj '/CN=Test Root' "
                       "-addext 'basicConstraints=critical,CA:TRUE' "
                       "-addext 'keyUsage=critical,keyCertSign,cRLSign' 2>/dev/null; "
                       "printf 'basicConstraints=CA:FALSE\\nkeyUsage=critical,digitalSignature\\n"
                       "extendedKeyUsage=codeSigning\\n' >ext; ";
  // For each publisher the script makes a key and request, then a certificate issued by the root
  // with the code-signing extensions in ext. It then prints a line of the letter, a space and
  // sha256sum's digest of the public key.
  for (const char publisher : {'A', 'B'}) {
    const std::string p(1, publisher);
    script += "openssl req -newkey rsa:2048 -nodes -keyout " + p + ".key -out " + p +
              ".csr -subj '/CN=Publisher " + p + "' 2>/dev/null; openssl x509 -req -in " + p +
              ".csr -CA ca.crt -CAkey ca.key -CAcreateserial -out " + p +
              ".crt -days 3650 -extfile ext 2>/dev/null; "
              "printf '" +
              p + " '; openssl x509 -in " + p +
              ".crt -pubkey -noout | openssl pkey -pubin -outform der | sha256sum; ";
  }
  const CommandResult made = RunHostShell(script);
  if (made.exit_code != 0) {
    error_ = "the test publishers were not made: " + made.err;
    return;
  }
  // Each line is the letter, a space and 64 hex digits, then sha256sum's suffix, so 66 characters
  // must remain. The letter keys the map and the digits from offset 2 are the pin. A find that
  // returns npos makes at wrap to 0, which ends the loop.
  for (std::size_t at = 0; at + 66 <= made.out.size();) {
    pins_[made.out[at]] = made.out.substr(at + 2, 64);
    at = made.out.find('\n', at) + 1;
    if (at == 0) break;
  }
  // Ready decides whether the pins read are enough; otherwise the raw output is kept in the
  // message.
  if (!Ready()) error_ = "no pins in: " + made.out;
}

std::string TestPublishers::Sign(const std::string& program, char publisher,
                                 const std::string& signed_program) const {
  // The stem of the publisher's .crt and .key, made by the constructor in its folder.
  const std::string key = HostPath(dir_.Text()) + "/" + std::string(1, publisher);
  const CommandResult signed_ =
      RunHostShell("osslsigncode sign -certs " + Quoted(key + ".crt") + " -key " +
                   Quoted(key + ".key") + " -n 'Xamu test' -in " + Quoted(HostPath(program)) +
                   " -out " + Quoted(HostPath(signed_program)) + " >/dev/null");
  // An empty string means the signed copy was written.
  return signed_.exit_code == 0 ? "" : "osslsigncode failed: " + signed_.err + signed_.out;
}

SignedPrograms TestPublishers::Programs() const {
  SignedPrograms programs{.unsigned_program = SmallWindowsProgram(),
                          .by_a = {},
                          .by_b = {},
                          .altered = {},
                          .error = {}};
  // The files live in a folder removed when Programs returns, after the signed bytes have been
  // read back.
  const TempDir dir;
  WriteFile(dir.File("program.exe"), programs.unsigned_program);
  for (const char p : {'A', 'B'}) {
    programs.error = Sign(dir.File("program.exe"), p, dir.File(std::string(1, p) + ".exe"));
    // On the first failure the signed fields stay empty and error says why.
    if (!programs.error.empty()) return programs;
  }
  programs.by_a = ReadFile(dir.File("A.exe"));
  programs.by_b = ReadFile(dir.File("B.exe"));
  programs.altered = programs.by_a;
  // Flipping one bit in the code after signing leaves the content no longer matching what A
  // signed.
  programs.altered[0x201] ^= 1;  // the code's second byte
  return programs;
}

// Each case gives a situation, a program, a pin setting and an expected outcome. Only A's program
// against a setting that lists A's pin, and B's program with an empty setting, are expected to
// pass.
std::vector<PinCase> TestPublishers::Cases(const SignedPrograms& programs) const {
  const std::string& a = Pin('A');
  const std::string& b = Pin('B');
  return {
      {"signed by the pinned publisher", programs.by_a, a, true},
      {"signed by another", programs.by_b, a, false},
      {"unsigned", programs.unsigned_program, a, false},
      {"signed, then one byte altered", programs.altered, a, false},
      {"the pinned key second in a list", programs.by_a, b + ", " + a, true},
      {"nothing pinned", programs.by_b, "", true},
      {"a setting that names no valid key", programs.by_a, "sha256:" + a, false},
  };
}

}  // namespace xamu::testing
