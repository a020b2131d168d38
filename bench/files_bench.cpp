// The cost of the file layer against the raw system calls it stands on.
//
// Reads: the program reads records of 256 bytes with _llseek + _hread (a search walks
// the whole file that way, a jump to a record reads one). Through the layer a read after
// a jump costs one fstat() (the check that the file did not change behind the handle) and
// a page read, a read that runs on from the previous one only a copy from the window; raw, one
// pread() per record, or lseek() + read() as a plain descriptor would do it. Profiles: a read of a
// cached, unchanged file against one that was just written (read again each time), and the cost of
// an atomic, synced write.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "win16.h"

namespace {

constexpr int kFileSize = 8 << 20;
constexpr int kRecord = 256;

const std::string& data_file() {
  static const std::string path = [] {
    char tmpl[] = "/tmp/files_bench.XXXXXX";
    int fd = mkstemp(tmpl);
    std::vector<char> bytes(kFileSize);
    for (int i = 0; i < kFileSize; ++i) bytes[i] = static_cast<char>(i * 31);
    (void)!write(fd, bytes.data(), bytes.size());
    close(fd);
    return std::string(tmpl);
  }();
  return path;
}

// Record offsets in the order a search visits them, and in a scattered order.
int64_t offset_of(int64_t i, bool scattered) {
  int64_t records = kFileSize / kRecord;
  int64_t r = scattered ? (i * 7919) % records : i % records;
  return r * kRecord;
}

void BM_RawPread(benchmark::State& state) {
  int fd = open(data_file().c_str(), O_RDONLY);
  char buf[kRecord];
  int64_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pread(fd, buf, kRecord, offset_of(i++, state.range(0))));
  }
  close(fd);
  state.SetBytesProcessed(state.iterations() * kRecord);
}

void BM_RawLseekRead(benchmark::State& state) {
  int fd = open(data_file().c_str(), O_RDONLY);
  char buf[kRecord];
  int64_t i = 0;
  for (auto _ : state) {
    lseek(fd, offset_of(i++, state.range(0)), SEEK_SET);
    benchmark::DoNotOptimize(read(fd, buf, kRecord));
  }
  close(fd);
  state.SetBytesProcessed(state.iterations() * kRecord);
}

void BM_LayerSeekRead(benchmark::State& state) {
  OFSTRUCT of;
  HFILE h = OpenFile(data_file().c_str(), &of, OF_READ | OF_SHARE_EXCLUSIVE);
  char buf[kRecord];
  int64_t i = 0;
  for (auto _ : state) {
    _llseek(h, static_cast<LONG>(offset_of(i++, state.range(0))), 0);
    benchmark::DoNotOptimize(_hread(h, buf, kRecord));
  }
  _lclose(h);
  state.SetBytesProcessed(state.iterations() * kRecord);
}

BENCHMARK(BM_RawPread)->ArgName("scattered")->Arg(0)->Arg(1);
BENCHMARK(BM_RawLseekRead)->ArgName("scattered")->Arg(0)->Arg(1);
BENCHMARK(BM_LayerSeekRead)->ArgName("scattered")->Arg(0)->Arg(1);

std::string settings_file() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/profile_bench.XXXXXX";
    std::string d = mkdtemp(tmpl);
    setenv("XDG_CONFIG_HOME", (d + "/config").c_str(), 1);
    return d;
  }();
  return dir + "/bench.ini";
}

// An old file: its change time (which no call can set back) must be over two seconds
// in the past before the cache trusts it, so the set-up waits that long once.
void write_settings(const std::string& path, bool old) {
  std::string text =
      "[DeskTop]\nTop=20\nLeft=10\nShow=1\n\n[Options]\nFullName=1\n"
      "ReadOnly=0\nTopMost=0\nWarnings=1\n\n[Application]\nProgram=Bytana\n";
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  (void)!write(fd, text.data(), text.size());
  close(fd);
  if (old) sleep(3);
}

// Arg 1: an old file, served from the cache; arg 0: a file written just now, which is
// read again at every call.
void BM_ProfileReadInt(benchmark::State& state) {
  std::string path = settings_file();
  write_settings(path, state.range(0) != 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetPrivateProfileInt("Options", "Warnings", 0, path.c_str()));
  }
}
BENCHMARK(BM_ProfileReadInt)->ArgName("cached")->Arg(0)->Arg(1);

void BM_ProfileWrite(benchmark::State& state) {
  std::string path = settings_file();
  write_settings(path, false);
  int i = 0;
  for (auto _ : state) {
    WritePrivateProfileString("DeskTop", "Top", std::to_string(i++ & 1).c_str(), path.c_str());
  }
}
BENCHMARK(BM_ProfileWrite);

}  // namespace

BENCHMARK_MAIN();
