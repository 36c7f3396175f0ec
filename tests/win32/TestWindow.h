// A top-level window with a multi-line edit box on a thread of its own, standing in for another program's
// window: it takes keystrokes, pastes and the activation as a separate program would.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/Win32Api.h"

namespace relaypad::platform::win32 {

class TestWindow {
 public:
  enum class Closes { WhenTold, OnFirstChange };
  // OnFirstChange: the window closes itself as soon as its edit box has taken a first key.
  explicit TestWindow(const std::wstring& title, Closes closes = Closes::WhenTold);
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  HWND Window() const { return window_; }
  HWND Edit() const { return edit_; }
  // The edit box's text as it is now.
  std::wstring Text() const;
  // Makes the window the active one and waits until it is.
  void Activate() const;
  // Closes the window from its own thread; Window() no longer names one afterwards.
  void Close();
  // Its thread stops handling messages, as a program that hangs, until Release() or some seconds have passed.
  void Hang();
  // Puts a text on the clipboard that it renders only when fetched (L"rendered"), then hangs as Hang() does.
  void CopyDelayedAndHang();
  void Release();
  bool Hanging() const { return hanging_; }
  // Runs `action` on the window's thread when its edit box next changes, once.
  void OnNextChange(std::function<void()> action);

 private:
  void Run(const std::wstring& title, Closes closes);
  void HangAfter(UINT request);
  void Changed();
  friend LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);

  HWND window_ = nullptr;
  HWND edit_ = nullptr;
  HANDLE created_;
  HANDLE released_;
  std::atomic<bool> hanging_ = false;
  std::mutex changeLock_;
  std::function<void()> onNextChange_;
  std::thread thread_;
};

// Waits up to a few seconds for the condition, handling the messages other threads send to this one.
bool Eventually(const std::function<bool()>& condition);

// What the window shows, row by row, as painted on its top-level window's surface.
std::vector<COLORREF> Pixels(HWND window);

}  // namespace relaypad::platform::win32
