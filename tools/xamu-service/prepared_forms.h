#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "service/wire_types.h"

namespace xamu::servicio {

// The costly form of each content file (a table encoded and compressed, a program file
// compressed), made once and kept until the file's size or last-write time changes: a
// request then costs what it serves, and a changed file is still picked up by the next
// request. With a store folder, each form is also kept on disk under the digest of its
// source's bytes, so that a service started again on the same content finds it made. Any
// thread may call.
class PreparedForms {
 public:
  using Form = std::shared_ptr<const Archivo1Sincronizacion>;

  // `store`: the folder of the forms kept on disk (made when missing); empty for none. One
  // that cannot be written only keeps nothing.
  explicit PreparedForms(std::filesystem::path store = {}) : store_(std::move(store)) {}

  // What `prepare` makes of `file`, dated with the file's last write (EContentError when
  // that cannot be read), made again when the file has changed since. `kind` tells apart
  // forms made differently of the same bytes. A file whose size or date cannot be read is
  // prepared every time, so that `prepare` reports it.
  Form Get(const std::filesystem::path& file, std::string_view kind,
           const std::function<Archivo1Sincronizacion()>& prepare);

 private:
  struct Stamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time;
    bool operator==(const Stamp&) const = default;
  };
  static std::optional<Stamp> StampOf(const std::filesystem::path& file);

  // The form on disk for the source's bytes, or none; and the making of it.
  std::optional<Archivo1Sincronizacion> Stored(const std::string& key) const;
  void Store(const std::string& key, const Archivo1Sincronizacion& form) const;

  struct Kept {
    Stamp stamp;
    Form form;
  };

  std::filesystem::path store_;
  std::mutex mutex_;
  std::map<std::filesystem::path, Kept> kept_;
};

}  // namespace xamu::servicio
