/*
 * Compares the integrity level in the token of a window's process with this process's own. The
 * comparison goes from window to process id to process handle and reads both levels the same way;
 * a step that fails yields no level, and so false.
 */
#include "platform/win32/IntegrityLevel.h"

#include <vector>

#include "platform/win32/Handles.h"

namespace relaypad::platform::win32 {

std::optional<DWORD> IntegrityLevel(HANDLE process) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return std::nullopt;
  const OwnedHandle owned(token);
  DWORD size = 0;
  // With no buffer this call fails by design and only reports the size needed for the label and
  // the SID behind it.
  GetTokenInformation(token, TokenIntegrityLevel, nullptr, 0, &size);
  if (size < sizeof(TOKEN_MANDATORY_LABEL)) return std::nullopt;
  std::vector<unsigned char> buffer(size);
  if (!GetTokenInformation(token, TokenIntegrityLevel, buffer.data(), size, &size)) return std::nullopt;
  const PSID sid = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer.data())->Label.Sid;
  if (sid == nullptr || !IsValidSid(sid) || *GetSidSubAuthorityCount(sid) == 0) return std::nullopt;
  // Sub-authorities count from zero, so a SID with one has its level at index 0.
  return *GetSidSubAuthority(sid, *GetSidSubAuthorityCount(sid) - 1u);
}

bool OutranksThisProgram(HWND window) {
  DWORD processId = 0;
  if (GetWindowThreadProcessId(window, &processId) == 0 || processId == GetCurrentProcessId()) return false;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (process == nullptr) return false;
  const OwnedHandle owned(process);
  const std::optional<DWORD> theirs = IntegrityLevel(process);
  const std::optional<DWORD> ours = IntegrityLevel(GetCurrentProcess());
  return theirs && ours && *theirs > *ours;
}

}  // namespace relaypad::platform::win32
