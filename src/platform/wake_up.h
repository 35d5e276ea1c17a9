#pragma once

// A descriptor that another thread makes readable at once, for a user-interface thread whose
// toolkit watches descriptors (Qt's socket notifiers on Linux). Waking it shares no memory
// with the woken thread: what is handed over goes through the caller's own mutex, which the
// thread checkers see, where a toolkit's cross-thread event goes through locks they do not.
// Linux only: Win32 windows are woken by a posted message.
namespace xamu::platform {

class WakeUp {
 public:
  WakeUp();
  ~WakeUp();
  WakeUp(const WakeUp&) = delete;
  WakeUp& operator=(const WakeUp&) = delete;

  // The descriptor to watch for reading; -1 when none could be made.
  int Descriptor() const { return descriptor_; }
  // Any thread: makes the descriptor readable, if it is not already.
  void Wake();
  // The watching thread: makes it unreadable again, before it takes up what woke it.
  void Clear();

 private:
  int descriptor_ = -1;
};

}  // namespace xamu::platform
