// Whether the 7-Zip codec library's LZMA (Debian's lzma-dev sources, built in place) should
// serve both platforms: encodes a file at level 9 with it and with liblzma (the writer's
// settings), decodes each with it (LzmaDecode into the item) and with the launcher's own
// decoder, and prints the sizes and the times, the best of a few rounds.
//
// usage: xamu_bench_lzma_sdk FILE [--rounds N]
#include <lzma.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "encoding/lzma_decoder.h"

extern "C" {
#include <lzma/LzmaDec.h>
#include <lzma/LzmaEnc.h>
}

namespace {

using Bytes = std::vector<std::uint8_t>;

// Adapts malloc and free to the ISzAlloc callbacks that the SDK's encoder and decoder take; the
// first argument is the allocator object, which is unused here.
void* Allocate(void*, size_t size) {
  return std::malloc(size);
}
void Release(void*, void* address) {
  std::free(address);
}
ISzAlloc kAllocator = {Allocate, Release};

double Seconds(const std::function<void()>& work, int rounds) {
  // Keeps the fastest of the rounds, starting from a very large value. With zero or fewer rounds
  // the work never runs, and 1e9 is returned.
  double best = 1e9;
  for (int i = 0; i < rounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// liblzma at preset 9, as the writer calls it: raw LZMA1 without an end marker.
Bytes EncodeLiblzma(const Bytes& data, std::uint32_t dictionary, Bytes& properties) {
  lzma_options_lzma options{};
  lzma_lzma_preset(&options, 9);
  options.dict_size = dictionary;
  // Uses raw LZMA1 with no container, so the output has no header; the five property bytes are
  // built separately below.
  const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  lzma_stream s = LZMA_STREAM_INIT;
  if (lzma_raw_encoder(&s, filters) != LZMA_OK) std::exit(2);
  // The output buffer is 1.5 times the input plus 4096 bytes. Encoding must finish within it in
  // one LZMA_FINISH call, or the program exits with code 3.
  Bytes out(data.size() + data.size() / 2 + 4096);
  s.next_in = data.data();
  s.avail_in = data.size();
  s.next_out = out.data();
  s.avail_out = out.size();
  if (lzma_code(&s, LZMA_FINISH) != LZMA_STREAM_END) std::exit(3);
  out.resize(s.total_out);
  lzma_end(&s);
  // Builds the standard five-byte LZMA properties: one byte (pb*5+lp)*9+lc, followed by the
  // dictionary size, low byte first. For example, lc=3, lp=0, pb=2 gives 93.
  properties = {static_cast<std::uint8_t>((options.pb * 5 + options.lp) * 9 + options.lc)};
  for (int i = 0; i < 4; ++i)
    properties.push_back(static_cast<std::uint8_t>(dictionary >> (8 * i)));
  return out;
}

Bytes EncodeSdk(const Bytes& data, std::uint32_t dictionary, Bytes& properties) {
  CLzmaEncProps props;
  LzmaEncProps_Init(&props);
  props.level = 9;
  props.dictSize = dictionary;
  props.numThreads = 1;
  Bytes out(data.size() + data.size() / 2 + 4096);
  SizeT out_size = out.size();
  properties.assign(LZMA_PROPS_SIZE, 0);
  SizeT props_size = LZMA_PROPS_SIZE;
  // The zero argument asks for no end marker, matching the liblzma side. The SDK writes its five
  // property bytes into properties itself.
  if (LzmaEncode(out.data(), &out_size, data.data(), data.size(), &props, properties.data(),
                 &props_size, 0, nullptr, &kAllocator, &kAllocator) != SZ_OK) {
    std::exit(4);
  }
  out.resize(out_size);
  return out;
}

Bytes DecodeSdk(const Bytes& packed, const Bytes& properties, std::size_t size) {
  Bytes out(size);
  SizeT out_size = size;
  SizeT in_size = packed.size();
  ELzmaStatus status;
  // LZMA_FINISH_END requires the stream to end exactly at the expected size; any error or size
  // mismatch exits with code 5.
  if (LzmaDecode(out.data(), &out_size, packed.data(), &in_size, properties.data(),
                 properties.size(), LZMA_FINISH_END, &status, &kAllocator) != SZ_OK ||
      out_size != size) {
    std::exit(5);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE [--rounds N]\n", argv[0]);
    return 2;
  }
  // The round count is read from the third argument and defaults to 3.
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
  std::ifstream in(argv[1], std::ios::binary);
  const Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The dictionary is the input size, clamped to between 4096 bytes and 64 MiB. For example, a
  // 100-byte file gets 4096 and a 1 MiB file gets 1 MiB.
  const std::uint32_t dictionary = static_cast<std::uint32_t>(
      std::min<std::size_t>(std::max<std::size_t>(data.size(), 4096), 64u << 20));
  Bytes liblzma_props, sdk_props, liblzma_packed, sdk_packed;
  const double enc_liblzma =
      Seconds([&] { liblzma_packed = EncodeLiblzma(data, dictionary, liblzma_props); }, rounds);
  const double enc_sdk =
      Seconds([&] { sdk_packed = EncodeSdk(data, dictionary, sdk_props); }, rounds);
  std::printf("input %zu bytes\n", data.size());
  std::printf("encode liblzma:  %9zu bytes in %7.1f ms\n", liblzma_packed.size(),
              enc_liblzma * 1000);
  std::printf("encode LZMA SDK: %9zu bytes in %7.1f ms\n", sdk_packed.size(), enc_sdk * 1000);
  // Each encoder's output is decoded by both decoders, and both results are compared with the
  // original input.
  for (const auto& [name, packed, props] :
       {std::tuple{"liblzma's", &liblzma_packed, &liblzma_props},
        std::tuple{"the SDK's", &sdk_packed, &sdk_props}}) {
    Bytes ours, theirs;
    const double dec_ours =
        Seconds([&] { xamu::DecodeLzma(*packed, *props, data.size(), ours); }, rounds);
    const double dec_sdk =
        Seconds([&] { theirs = DecodeSdk(*packed, *props, data.size()); }, rounds);
    std::printf("decode %s: ours %7.1f ms, the SDK's %7.1f ms, both right: %s\n", name,
                dec_ours * 1000, dec_sdk * 1000, ours == data && theirs == data ? "yes" : "NO");
  }
}
