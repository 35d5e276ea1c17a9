#pragma once

#include <map>
#include <string>
#include <vector>

#include "encoding/memory_stream.h"
#include "support/temp_dir.h"

// Signed Windows programs made at test time: OpenSSL makes a test root and two publishers it
// issues, "A" and "B"; osslsigncode signs with either. Both are the machine's own programs
// (host_shell.h), reached from either system's tests.
namespace xamu::testing {

// A small Windows program image: its headers and one section of code that only returns.
TipoArregloByte SmallWindowsProgram();

// The small program as the tests' cases want it.
struct SignedPrograms {
  TipoArregloByte unsigned_program;
  TipoArregloByte by_a;     // signed by publisher A
  TipoArregloByte by_b;     // signed by publisher B
  TipoArregloByte altered;  // signed by A, then one byte of its code changed
  std::string error;        // why they could not be made, else empty
};

// One case of the rule: a program's bytes, the FirmantesProgramas in force, and whether the
// program is to be installed.
struct PinCase {
  const char* what;
  TipoArregloByte bytes;
  std::string pins;
  bool admitted;
};

class TestPublishers {
 public:
  // Makes the root and both publishers; Ready() says whether it could, Error() why not.
  TestPublishers();
  bool Ready() const { return pins_.size() == 2; }
  const std::string& Error() const { return error_; }
  // The SHA-256 of the publisher's SubjectPublicKeyInfo in lower-case hex, as OpenSSL's own
  // commands give it.
  const std::string& Pin(char publisher) const { return pins_.at(publisher); }
  // Signs the program at `program` as `publisher` into `signed_program` (paths of this
  // system); osslsigncode's error text when it fails, else empty.
  std::string Sign(const std::string& program, char publisher,
                   const std::string& signed_program) const;
  // SmallWindowsProgram unsigned, signed by each, and altered after its signing.
  SignedPrograms Programs() const;
  // The cases every way in is held to: the pinned publisher, another, unsigned, altered, the
  // pinned key second in a list, and nothing pinned.
  std::vector<PinCase> Cases(const SignedPrograms& programs) const;

 private:
  TempDir dir_;
  std::map<char, std::string> pins_;
  std::string error_;
};

}  // namespace xamu::testing
