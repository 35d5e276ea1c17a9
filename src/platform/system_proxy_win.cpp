#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/proxy_option_win.h"
#include "platform/system_proxy.h"
#include "platform/wide_text_win.h"

namespace xamu::platform {
namespace {

constexpr DWORD kAnswerRoom = 4096;

// The proxy list as the answer holds it. The wide call's answer has been seen with the list
// in single-byte characters (as the structure was first defined) and in UTF-16, by the
// version of WinINet: a host name's second byte is never zero in the first, always in the
// second.
// Nothing when the text is not inside the answer's buffer, [begin, end).
std::string ProxyListText(const void* text, const std::uint8_t* begin, const std::uint8_t* end) {
  const auto* bytes = static_cast<const std::uint8_t*>(text);
  if (bytes == nullptr || bytes < begin || bytes >= end) return {};
  const std::size_t room = static_cast<std::size_t>(end - bytes);
  if (room >= 2 && bytes[0] != 0 && bytes[1] == 0) {
    std::wstring wide;
    for (std::size_t i = 0; i + 1 < room; i += 2) {
      const wchar_t c = static_cast<wchar_t>(bytes[i] | (bytes[i + 1] << 8));
      if (c == L'\0') break;
      wide += c;
    }
    return Narrow(wide);
  }
  const auto* stop = static_cast<const std::uint8_t*>(std::memchr(bytes, 0, room));
  return std::string(bytes, stop == nullptr ? end : stop);
}

}  // namespace

void PrepareSystemProxy() {}

std::optional<WinInetProxyInfo> QuerySystemProxy(const std::string& /*url*/) {
  // WinINet names one list for every address: the address asked for changes nothing.
  return QueryProxyOption(nullptr);
}

std::optional<WinInetProxyInfo> QueryProxyOption(HINTERNET internet) {
  std::vector<std::uint8_t> answer(kAnswerRoom);
  DWORD size = kAnswerRoom;
  if (!InternetQueryOptionW(internet, INTERNET_OPTION_PROXY, answer.data(), &size))
    return std::nullopt;
  INTERNET_PROXY_INFO info{};
  std::memcpy(&info, answer.data(), std::min<std::size_t>(sizeof info, answer.size()));
  WinInetProxyInfo result;
  result.access_type = info.dwAccessType;
  // The list's text lies in the same buffer, after the structure.
  result.proxy_list = ProxyListText(info.lpszProxy, answer.data(), answer.data() + answer.size());
  return result;
}

}  // namespace xamu::platform
