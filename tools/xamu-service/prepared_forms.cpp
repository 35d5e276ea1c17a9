#include "prepared_forms.h"

#include <openssl/evp.h>

#include <cstring>

#include "contenido_error.h"
#include "encoding/little_endian.h"
#include "platform/file_times.h"
#include "platform/files.h"

namespace xamu::servicio {
namespace {

// Changed whenever the forms are made differently, so that older ones are not served.
constexpr std::string_view kFormatoGuardado = "xamu-service prepared form 1";

// The digest, in hexadecimal, of what makes a form: its kind, the source's name (a table's
// IDObjeto and Nombre come from it) and its bytes.
std::optional<std::string> KeyOf(const std::filesystem::path& file, std::string_view kind) {
  const std::optional<TipoArregloByte> bytes = platform::ReadFileBytes(file.string());
  if (!bytes) return std::nullopt;
  const std::string name = file.filename().string();
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  const bool made = context != nullptr && EVP_DigestInit_ex(context, EVP_sha256(), nullptr) &&
                    EVP_DigestUpdate(context, kFormatoGuardado.data(), kFormatoGuardado.size()) &&
                    EVP_DigestUpdate(context, kind.data(), kind.size()) &&
                    EVP_DigestUpdate(context, "", 1) &&
                    EVP_DigestUpdate(context, name.data(), name.size() + 1) &&
                    EVP_DigestUpdate(context, bytes->data(), bytes->size()) &&
                    EVP_DigestFinal_ex(context, digest, &length);
  EVP_MD_CTX_free(context);
  if (!made) return std::nullopt;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  for (unsigned int i = 0; i < length; ++i) {
    key += kHex[digest[i] >> 4];
    key += kHex[digest[i] & 15];
  }
  return key;
}

// A stored form: IDObjeto (2 bytes), the name's length (4) and bytes, the data's length (8)
// and bytes, little-endian.
TipoArregloByte Encode(const Archivo1Sincronizacion& form) {
  TipoArregloByte out;
  const auto append = [&](std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  append(static_cast<std::uint16_t>(form.IDObjeto), 2);
  append(form.Nombre.size(), 4);
  out.insert(out.end(), form.Nombre.begin(), form.Nombre.end());
  append(form.Datos.size(), 8);
  out.insert(out.end(), form.Datos.begin(), form.Datos.end());
  return out;
}

std::optional<Archivo1Sincronizacion> Decode(std::span<const std::uint8_t> bytes) {
  std::size_t at = 0;
  const auto take = [&](std::size_t width) -> std::optional<std::uint64_t> {
    if (bytes.size() - at < width) return std::nullopt;
    const std::uint64_t value = DecodeLittleEndian(bytes.subspan(at, width));
    at += width;
    return value;
  };
  Archivo1Sincronizacion form;
  const auto id = take(2);
  const auto name = take(4);
  if (!id || !name || bytes.size() - at < *name) return std::nullopt;
  form.IDObjeto = static_cast<std::int16_t>(*id);
  form.Nombre.assign(reinterpret_cast<const char*>(bytes.data() + at), *name);
  at += *name;
  const auto data = take(8);
  // A form cut short by a service killed while it wrote is no form.
  if (!data || bytes.size() - at != *data) return std::nullopt;
  form.Datos.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
  return form;
}

}  // namespace

std::optional<PreparedForms::Stamp> PreparedForms::StampOf(const std::filesystem::path& file) {
  std::error_code error;
  Stamp stamp;
  stamp.size = std::filesystem::file_size(file, error);
  if (error) return std::nullopt;
  stamp.time = std::filesystem::last_write_time(file, error);
  if (error) return std::nullopt;
  return stamp;
}

std::optional<Archivo1Sincronizacion> PreparedForms::Stored(const std::string& key) const {
  const std::optional<TipoArregloByte> bytes = platform::ReadFileBytes((store_ / key).string());
  return bytes ? Decode(*bytes) : std::nullopt;
}

void PreparedForms::Store(const std::string& key, const Archivo1Sincronizacion& form) const {
  try {
    std::error_code ignored;
    std::filesystem::create_directories(store_, ignored);
    // Whole or not at all: a service killed while it writes leaves no half form.
    platform::ReplaceFileAtomically((store_ / key).string(), Encode(form));
  } catch (const std::exception&) {
    // Not kept, as without a store: the form is made again at the next start.
  }
}

PreparedForms::Form PreparedForms::Get(const std::filesystem::path& file, std::string_view kind,
                                       const std::function<Archivo1Sincronizacion()>& prepare) {
  // Stamped before preparing: a change made meanwhile is seen by the next request.
  const std::optional<Stamp> stamp = StampOf(file);
  if (stamp) {
    const std::lock_guard lock(mutex_);
    const auto it = kept_.find(file);
    if (it != kept_.end() && it->second.stamp == *stamp) return it->second.form;
  }
  // Made outside the lock, so that one slow table does not hold up other requests.
  const std::optional<std::string> key =
      stamp && !store_.empty() ? KeyOf(file, kind) : std::nullopt;
  std::optional<Archivo1Sincronizacion> made = key ? Stored(*key) : std::nullopt;
  if (!made) {
    made = prepare();
    if (key) Store(*key, *made);
  }
  // The date is the file's, not part of what is stored: a file touched keeps its form.
  const std::optional<double> date = platform::LastWriteTime(file.string());
  if (!date) throw EContentError(file.string() + ": its date cannot be read");
  made->Fecha = *date;
  auto form = std::make_shared<const Archivo1Sincronizacion>(std::move(*made));
  if (stamp) {
    const std::lock_guard lock(mutex_);
    kept_[file] = {*stamp, form};
  }
  return form;
}

}  // namespace xamu::servicio
