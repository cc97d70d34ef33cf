// A plain driver for the fuzz targets, so they build and run with any compiler. It takes the
// flags of libFuzzer that matter here and ignores the others:
//   fuzz_x FILE|DIR...                    runs each input once
//   fuzz_x -runs=N [-seed=S] [-max_len=L] [-dict=FILE] [-max_total_time=T] [SEEDS...]
// The second form mutates the seed inputs at random (bit flips, byte changes, insertions of
// dictionary tokens, deletions, duplications, splices) for N runs or T seconds, whichever
// ends first. Each input is handed over in a buffer of exactly its size, so the sanitizers
// see a read past its end. A target's LLVMFuzzerInitialize runs first, as under libFuzzer.
// An input that aborts or makes a sanitizer stop the program is written to crash-<pid> in the
// current folder, so that it can be run again alone.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#if defined(__has_include)
#if __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define VELLARA_FUZZ_DEATH_CALLBACK 1
#endif
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::uint8_t* g_current = nullptr;
std::size_t g_currentSize = 0;

// Only calls that are safe in a signal handler.
void SaveCurrentInput() {
  if (!g_current) return;
  const std::uint8_t* data = g_current;
  g_current = nullptr;
  char name[32] = "crash-";
  char digits[16];
  int n = 0;
  for (long pid = static_cast<long>(getpid()); pid > 0 && n < 15; pid /= 10) digits[n++] = static_cast<char>('0' + pid % 10);
  int at = 6;
  while (n > 0) name[at++] = digits[--n];
  name[at] = '\0';
  const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  for (std::size_t done = 0; done < g_currentSize;) {
    const ssize_t w = write(fd, data + done, g_currentSize - done);
    if (w <= 0) break;
    done += static_cast<std::size_t>(w);
  }
  close(fd);
  const char note[] = "the input is written to ";
  (void)!write(2, note, sizeof note - 1);
  (void)!write(2, name, static_cast<std::size_t>(at));
  (void)!write(2, "\n", 1);
}

void OnAbort(int signal) {
  SaveCurrentInput();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

bool ReadFile(const std::filesystem::path& path, Bytes& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

void Run(const Bytes& input) {
  std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[input.empty() ? 1 : input.size()]);
  if (!input.empty()) std::memcpy(exact.get(), input.data(), input.size());
  g_current = exact.get();
  g_currentSize = input.size();
  LLVMFuzzerTestOneInput(exact.get(), input.size());
  g_current = nullptr;
}

// Dictionary lines in libFuzzer's form: name="value" or "value", with \\, \" and \xHH.
std::vector<Bytes> ReadDictionary(const std::string& path) {
  std::vector<Bytes> tokens;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t open = line.find('"');
    const std::size_t close = line.rfind('"');
    if (line.empty() || line[0] == '#' || open == std::string::npos || close <= open) continue;
    Bytes token;
    for (std::size_t i = open + 1; i < close; ++i) {
      if (line[i] == '\\' && i + 1 < close) {
        if (line[i + 1] == 'x' && i + 3 < close) {
          token.push_back(static_cast<std::uint8_t>(std::stoi(line.substr(i + 2, 2), nullptr, 16)));
          i += 3;
        } else {
          token.push_back(static_cast<std::uint8_t>(line[++i]));
        }
      } else {
        token.push_back(static_cast<std::uint8_t>(line[i]));
      }
    }
    if (!token.empty()) tokens.push_back(token);
  }
  return tokens;
}

class Mutator {
 public:
  Mutator(unsigned seed, std::vector<Bytes> dictionary, std::size_t maxLength)
      : m_random(seed), m_dictionary(std::move(dictionary)), m_maxLength(maxLength) {}

  Bytes Mutate(const Bytes& start, const std::vector<Bytes>& corpus) {
    Bytes b = start;
    const int steps = 1 + static_cast<int>(Below(6));
    for (int i = 0; i < steps; ++i) Step(b, corpus);
    if (b.size() > m_maxLength) b.resize(m_maxLength);
    return b;
  }

  std::size_t Below(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(m_random); }

 private:
  void Step(Bytes& b, const std::vector<Bytes>& corpus) {
    const std::size_t at = Below(b.size() + 1);
    switch (Below(8)) {
      case 0:  // flip a bit
        if (!b.empty()) b[Below(b.size())] ^= static_cast<std::uint8_t>(1u << Below(8));
        break;
      case 1:  // any byte
        if (!b.empty()) b[Below(b.size())] = static_cast<std::uint8_t>(Below(256));
        break;
      case 2:  // insert random bytes
        for (std::size_t n = 1 + Below(8); n > 0; --n)
          b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(Below(256)));
        break;
      case 3:
      case 4:  // insert a dictionary token
        if (!m_dictionary.empty()) {
          const Bytes& t = m_dictionary[Below(m_dictionary.size())];
          b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), t.begin(), t.end());
        }
        break;
      case 5:  // delete a range
        if (!b.empty()) {
          const std::size_t from = Below(b.size());
          const std::size_t n = 1 + Below(std::min<std::size_t>(b.size() - from, 64));
          b.erase(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(from + n));
        }
        break;
      case 6:  // duplicate a range
        if (!b.empty()) {
          const std::size_t from = Below(b.size());
          const std::size_t n = 1 + Below(std::min<std::size_t>(b.size() - from, 64));
          const Bytes part(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(from + n));
          b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), part.begin(), part.end());
        }
        break;
      default:  // splice in a piece of another input, or cut the input short
        if (!corpus.empty() && Below(2) == 0) {
          const Bytes& other = corpus[Below(corpus.size())];
          if (!other.empty()) {
            const std::size_t from = Below(other.size());
            const std::size_t n = 1 + Below(other.size() - from);
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), other.begin() + static_cast<std::ptrdiff_t>(from),
                     other.begin() + static_cast<std::ptrdiff_t>(from + n));
          }
        } else {
          b.resize(at);
        }
        break;
    }
  }

  std::mt19937 m_random;
  std::vector<Bytes> m_dictionary;
  std::size_t m_maxLength;
};

bool Flag(const std::string& arg, const char* name, std::string& value) {
  const std::string prefix = std::string("-") + name + "=";
  if (arg.rfind(prefix, 0) != 0) return false;
  value = arg.substr(prefix.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGABRT, OnAbort);
#ifdef VELLARA_FUZZ_DEATH_CALLBACK
  __sanitizer_set_death_callback(SaveCurrentInput);
#endif
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  long long runs = -1;
  unsigned seed = 1;
  std::size_t maxLength = 4096;
  double maxSeconds = 0;
  std::vector<Bytes> dictionary;
  std::vector<Bytes> corpus;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string value;
    if (Flag(arg, "runs", value)) runs = std::atoll(value.c_str());
    else if (Flag(arg, "seed", value)) seed = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10));
    else if (Flag(arg, "max_len", value)) maxLength = static_cast<std::size_t>(std::atoll(value.c_str()));
    else if (Flag(arg, "max_total_time", value)) maxSeconds = std::atof(value.c_str());
    else if (Flag(arg, "dict", value)) dictionary = ReadDictionary(value);
    else if (!arg.empty() && arg[0] == '-') continue;  // a libFuzzer flag of no use here
    else if (std::filesystem::is_directory(arg)) {
      for (const auto& entry : std::filesystem::directory_iterator(arg)) {
        Bytes b;
        if (entry.is_regular_file() && ReadFile(entry.path(), b)) corpus.push_back(std::move(b));
      }
    } else {
      Bytes b;
      if (!ReadFile(arg, b)) {
        std::fprintf(stderr, "cannot read %s\n", arg.c_str());
        return 2;
      }
      corpus.push_back(std::move(b));
    }
  }

  for (const Bytes& input : corpus) Run(input);
  if (runs < 0 && maxSeconds <= 0) {
    std::printf("ran %zu inputs\n", corpus.size());
    return 0;
  }
  if (corpus.empty()) corpus.emplace_back();

  Mutator mutator(seed, std::move(dictionary), maxLength);
  const auto start = std::chrono::steady_clock::now();
  long long done = 0;
  for (; runs < 0 || done < runs; ++done) {
    if (maxSeconds > 0 && (done & 255) == 0 &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= maxSeconds)
      break;
    const Bytes input = mutator.Mutate(corpus[mutator.Below(corpus.size())], corpus);
    Run(input);
    // Keep a few mutants as new starting points, so that changes can pile up.
    if (mutator.Below(64) == 0 && corpus.size() < 4096) corpus.push_back(input);
  }
  std::printf("ran %lld mutated inputs from seed %u\n", done, seed);
  return 0;
}
