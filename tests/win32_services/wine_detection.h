#pragma once
// Some of these tests pin down what Wine lacks; on a real Windows the same
// calls would act on the user's desktop.

namespace quorvel::tk::win32::testing {

// True when running under Wine (its ntdll exports wine_get_version).
bool RunningUnderWine();

}  // namespace quorvel::tk::win32::testing
