#include "tests/win32/win32_test_env.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/win32/pictures.h"
#include "platform/win32/windows_api.h"
#include "tests/support/fresh_application.h"
#include "toolkit/application.h"
#include "toolkit/timer.h"

namespace quorvel::tk::win32::test {

namespace {
TestBackend* g_backend = nullptr;
}  // namespace

TestBackend& Backend() { return *g_backend; }

int RunAllTests(int argc, char** argv) {
  // Wine hands stdout over as a pipe: unbuffered, the report survives a crash.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  ::testing::InitGoogleTest(&argc, argv);
  int code;
  {
    TestBackend backend;
    g_backend = &backend;
    SetCurrentBackend(&backend);
    ::testing::UnitTest::GetInstance()->listeners().Append(
        new quorvel::test::FreshApplication([] { g_backend->ClearRecords(); }));
    code = RUN_ALL_TESTS();
    SetCurrentBackend(nullptr);
    g_backend = nullptr;
  }
  return code;
}

bool PumpUntil(const std::function<bool()>& done, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  if (done()) return true;
  // The real loop, ended by a timer once the condition holds or time is up.
  // It asks on every tick until the loop has returned: a modal loop of the
  // system's (a window drag) may take a quit message for itself.
  Timer watch;
  watch.SetInterval(10);
  watch.OnTimer = [&](Timer&) {
    if (done() || std::chrono::steady_clock::now() >= deadline) Backend().QuitMessageLoop();
  };
  Backend().RunMessageLoop();
  return done();
}

void Pump(int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  PumpUntil([&] { return std::chrono::steady_clock::now() >= until; }, ms + 1000);
}

void Xdotool(const std::string& args) {
  // Wine starts a Unix program as it would a Windows one, but without a
  // process to wait on or an exit code to read: the program leaves its exit
  // code in a marker file when done (written aside, then moved, so that the
  // file is never seen empty).
  static std::atomic<int> count{0};
  const std::string marker =
      "/tmp/quorvel-xdotool-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count);
  const std::wstring wide_marker(marker.begin(), marker.end());
  std::wstring command = L"/bin/sh -c \"xdotool " + std::wstring(args.begin(), args.end()) + L"; echo $? > " +
                         wide_marker + L".part; mv " + wide_marker + L".part " + wide_marker + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
      << "xdotool could not be started";
  if (process.hProcess != nullptr) CloseHandle(process.hProcess);
  if (process.hThread != nullptr) CloseHandle(process.hThread);
  std::wstring windows_marker = L"Z:" + std::wstring(marker.begin(), marker.end());
  for (auto& c : windows_marker)
    if (c == L'/') c = L'\\';
  ASSERT_TRUE(PumpUntil([&] { return GetFileAttributesW(windows_marker.c_str()) != INVALID_FILE_ATTRIBUTES; }, 10000))
      << "xdotool " << args << " did not finish";
  std::string code;
  if (FILE* f = _wfopen(windows_marker.c_str(), L"rb")) {
    char buffer[16] = {};
    code.assign(buffer, std::fread(buffer, 1, sizeof buffer - 1, f));
    std::fclose(f);
  }
  DeleteFileW(windows_marker.c_str());
  ASSERT_EQ(code, "0\n") << "xdotool " << args << " failed";
  Pump(60);
}

void MovePointer(int x, int y) {
  Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y));
  EXPECT_TRUE(PumpUntil([&] {
    POINT p;
    return GetCursorPos(&p) && p.x == x && p.y == y;
  })) << "the pointer did not reach "
      << x << "," << y;
}

Color ScreenPixel(int x, int y) {
  HDC screen = GetDC(nullptr);
  const COLORREF c = GetPixel(screen, x, y);
  ReleaseDC(nullptr, screen);
  return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

Picture SolidPicture(int w, int h, Color fill) {
  // A 32-bit bottom-up BMP file in memory.
  const std::size_t pixels = std::size_t(w) * h * 4;
  std::vector<std::uint8_t> file(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + pixels);
  BITMAPFILEHEADER header{};
  header.bfType = 0x4D42;
  header.bfSize = static_cast<DWORD>(file.size());
  header.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = w;
  info.biHeight = h;
  info.biPlanes = 1;
  info.biBitCount = 32;
  info.biCompression = BI_RGB;
  std::memcpy(file.data(), &header, sizeof header);
  std::memcpy(file.data() + sizeof header, &info, sizeof info);
  std::uint8_t* p = file.data() + header.bfOffBits;
  for (std::size_t i = 0; i < pixels; i += 4) {
    p[i] = fill.b;
    p[i + 1] = fill.g;
    p[i + 2] = fill.r;
    p[i + 3] = 0xFF;
  }
  return DecodePicture(file.data(), file.size(), "solid");
}

}  // namespace quorvel::tk::win32::test
