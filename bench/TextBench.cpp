// Code page conversions of long texts (a large drawing's texts, a long path list).

#include <benchmark/benchmark.h>

#include <string>

#include "platform/base/CodePage.h"
#include "platform/text/Conversion.h"
#include "platform/text/MultiByte.h"
#include "platform/text/StringConversion.h"

namespace {

constexpr int kRepeat = 20000;

std::u16string JapaneseText() {
  std::u16string s;
  for (int i = 0; i < kRepeat; ++i) s += u"図面のテキスト ABC 123 ｶﾀｶﾅ、";
  return s;
}

std::u16string WesternText() {
  std::u16string s;
  for (int i = 0; i < kRepeat; ++i) s += u"Drawing text – café, 12½ € ";
  return s;
}

std::string Bytes(UINT cp, const std::u16string& w) {
  int n = WideCharToMultiByte(cp, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(cp, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

void ToWide(benchmark::State& state, UINT cp, const std::u16string& text) {
  std::string bytes = Bytes(cp, text);
  std::u16string out(text.size(), u'\0');
  for (auto _ : state) {
    int n = MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(),
                                static_cast<int>(out.size()));
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

void ToBytes(benchmark::State& state, UINT cp, const std::u16string& text) {
  std::string out(text.size() * 3, '\0');
  for (auto _ : state) {
    int n = WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                static_cast<int>(out.size()), nullptr, nullptr);
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size() * 2));
}

void BM_ShiftJisToWide(benchmark::State& state) { ToWide(state, CP_SJIS, JapaneseText()); }
void BM_WideToShiftJis(benchmark::State& state) { ToBytes(state, CP_SJIS, JapaneseText()); }
void BM_WesternToWide(benchmark::State& state) { ToWide(state, CP_WESTERN, WesternText()); }
void BM_WideToWestern(benchmark::State& state) { ToBytes(state, CP_WESTERN, WesternText()); }
void BM_Utf8ToWide(benchmark::State& state) { ToWide(state, CP_UTF8, JapaneseText()); }
void BM_WideToUtf8(benchmark::State& state) { ToBytes(state, CP_UTF8, JapaneseText()); }

void BM_Utf8ToProgramCodePage(benchmark::State& state) {
  SetProgramCodePage(CP_SJIS);
  std::string utf8 = Bytes(CP_UTF8, JapaneseText());
  for (auto _ : state) benchmark::DoNotOptimize(Utf8ToCString(utf8.c_str()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(utf8.size()));
  SetProgramCodePage(CP_WESTERN);
}

void BM_StepThroughShiftJis(benchmark::State& state) {
  SetProgramCodePage(CP_SJIS);
  std::string bytes = Bytes(CP_SJIS, JapaneseText());
  for (auto _ : state) {
    int characters = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.c_str()); *p; p = _mbsinc(p))
      ++characters;
    benchmark::DoNotOptimize(characters);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
  SetProgramCodePage(CP_WESTERN);
}

}  // namespace

BENCHMARK(BM_ShiftJisToWide);
BENCHMARK(BM_WideToShiftJis);
BENCHMARK(BM_WesternToWide);
BENCHMARK(BM_WideToWestern);
BENCHMARK(BM_Utf8ToWide);
BENCHMARK(BM_WideToUtf8);
BENCHMARK(BM_Utf8ToProgramCodePage);
BENCHMARK(BM_StepThroughShiftJis);
