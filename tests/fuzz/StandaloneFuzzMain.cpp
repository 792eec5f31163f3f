// A small stand-in for libFuzzer where it is not available (g++ builds, CI): runs every file of the
// given corpus folders, then mutated copies of them until the time is up. It takes libFuzzer's
// -max_total_time=S, -runs=N and -seed=N, so the same command line drives either.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <algorithm>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Tokens that reach the readers' corners: types where another is expected, extremes, nesting.
const char* const kTokens[] = {"null",  "true",        "false",  "0",          "-1",
                               "1e400", "-1e39",       "1e38",   "2147483648", "18446744073709551615",
                               "0.5",   "\"\"",        "\"x\"",  "[]",         "{}",
                               "[[[[",  "{\"a\":",     "\"..\"", "\"/\"",      ",",
                               ":",     "\"\\u0000\"", "NaN",    "-0"};

// The input being run, written to crash-<pid> when the process dies of it, so that it can be replayed.
const std::string* current = nullptr;

void SaveCurrent(int sig) {
  if (current) {
    char name[64];
    std::snprintf(name, sizeof name, "crash-%d", static_cast<int>(::getpid()));
    int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      [[maybe_unused]] ssize_t n = ::write(fd, current->data(), current->size());
      ::close(fd);
    }
  }
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

std::string Mutate(std::string s, const std::vector<std::string>& corpus, std::mt19937_64& rng) {
  auto pick = [&](size_t n) { return n ? static_cast<size_t>(rng() % n) : 0; };
  const int edits = 1 + static_cast<int>(rng() % 4);
  for (int e = 0; e < edits; ++e) {
    switch (rng() % 7) {
      case 0:  // flip a byte
        if (!s.empty()) s[pick(s.size())] ^= static_cast<char>(1u << (rng() % 8));
        break;
      case 1:  // a random byte
        s.insert(pick(s.size() + 1), 1, static_cast<char>(rng() % 256));
        break;
      case 2: {  // drop a range
        if (s.empty()) break;
        size_t at = pick(s.size());
        s.erase(at, 1 + pick(std::min<size_t>(s.size() - at, 64)));
        break;
      }
      case 3: {  // repeat a range
        if (s.empty()) break;
        size_t at = pick(s.size());
        std::string part = s.substr(at, 1 + pick(std::min<size_t>(s.size() - at, 64)));
        s.insert(pick(s.size() + 1), part);
        break;
      }
      case 4:  // a token
        s.insert(pick(s.size() + 1), kTokens[pick(std::size(kTokens))]);
        break;
      case 5: {  // replace a value-looking stretch with a token
        if (s.empty()) break;
        size_t at = pick(s.size());
        size_t end = s.find_first_of(",}]", at);
        if (end == std::string::npos) end = s.size();
        s.replace(at, end - at, kTokens[pick(std::size(kTokens))]);
        break;
      }
      case 6: {  // splice with another input
        const std::string& other = corpus[pick(corpus.size())];
        if (other.empty()) break;
        size_t from = pick(other.size());
        s = s.substr(0, pick(s.size() + 1)) + other.substr(from);
        break;
      }
    }
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 0;
  long long runs = -1;
  unsigned long long seed = 1;
  std::vector<std::string> corpus;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("-max_total_time=", 0) == 0)
      seconds = std::atof(a.c_str() + 16);
    else if (a.rfind("-runs=", 0) == 0)
      runs = std::atoll(a.c_str() + 6);
    else if (a.rfind("-seed=", 0) == 0)
      seed = std::strtoull(a.c_str() + 6, nullptr, 10);
    else if (a[0] == '-')
      std::fprintf(stderr, "ignoring %s\n", a.c_str());
    else {
      std::filesystem::path p(a);
      std::vector<std::filesystem::path> files;
      if (std::filesystem::is_directory(p)) {
        for (const auto& e : std::filesystem::directory_iterator(p))
          if (e.is_regular_file()) files.push_back(e.path());
      } else {
        files.push_back(p);
      }
      std::sort(files.begin(), files.end());
      for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
    }
  }
  if (corpus.empty()) corpus.emplace_back();
  long long done = 0;
  for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) ::signal(sig, SaveCurrent);
  auto run = [&](const std::string& input) {
    current = &input;
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    ++done;
  };
  for (const std::string& input : corpus) run(input);
  std::mt19937_64 rng(seed);
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  while ((runs < 0 || done < runs) && (runs >= 0 || elapsed() < seconds)) {
    std::string input = Mutate(corpus[static_cast<size_t>(rng() % corpus.size())], corpus, rng);
    run(input);
    // Inputs that still parse far enough are worth building on, within a bound.
    if (corpus.size() < 4096 && rng() % 16 == 0) corpus.push_back(std::move(input));
  }
  std::printf("Done %lld runs in %.1f s (seed corpus of %zu inputs)\n", done, elapsed(), corpus.size());
  return 0;
}
