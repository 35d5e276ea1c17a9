#pragma once

#include <string>
#include <utility>

namespace xamu::platform {

// The one shape of a failure that our own code hands back, LevelDB's Status its model:
// success, or a failure with its kind (the name of the error it stands for, "EInOutError"
// for what the system refused; none when a check refused), its text ("Permission denied"),
// the system's error number where there is one, and what it is about (a file or folder),
// where the caller needs that apart from the text. The system's own error classes and its
// in-out codes, which callers and peers read, stay as they are.
class [[nodiscard]] Outcome {
 public:
  Outcome() = default;  // success
  // A failure of the system, kind EInOutError.
  static Outcome Failure(std::string reason, int error_number = 0) {
    return Outcome("EInOutError", std::move(reason), error_number);
  }
  // A failure whose reason is the system's text for its error number `error_number`, by
  // default the calling thread's last error, read now.
  static Outcome FromSystemError();
  static Outcome FromSystemError(int error_number);
  // A failure standing for an error of another kind ("EReadError"), or of none (a check
  // that refused) when `kind` is empty.
  static Outcome OfKind(std::string kind, std::string reason) {
    return Outcome(std::move(kind), std::move(reason), 0);
  }

  // The same failure, about `subject`.
  Outcome About(std::string subject) && {
    subject_ = std::move(subject);
    return std::move(*this);
  }

  explicit operator bool() const { return !failed_; }
  const std::string& Kind() const { return kind_; }
  const std::string& Reason() const { return reason_; }
  // The system's error number, where the failure has one; else 0.
  int ErrorNumber() const { return error_number_; }
  const std::string& Subject() const { return subject_; }
  // For a log line: "Kind: subject: reason", each part that there is.
  std::string Described() const {
    std::string text = kind_;
    for (const std::string* part : {&subject_, &reason_}) {
      if (part->empty()) continue;
      if (!text.empty()) text += ": ";
      text += *part;
    }
    return text;
  }

 private:
  Outcome(std::string kind, std::string reason, int error_number)
      : failed_(true),
        kind_(std::move(kind)),
        reason_(std::move(reason)),
        error_number_(error_number) {}

  bool failed_ = false;
  std::string kind_;
  std::string reason_;
  int error_number_ = 0;
  std::string subject_;
};

// Success when `succeeded`, else the failure of the system's last error.
inline Outcome OutcomeOf(bool succeeded) {
  return succeeded ? Outcome() : Outcome::FromSystemError();
}

}  // namespace xamu::platform
