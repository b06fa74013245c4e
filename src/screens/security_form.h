// The security screen's form: an edit box and the authorized list with their buttons above, the
// unauthorized list with its buttons below, and the list-wide buttons at the bottom.
#pragma once

#include "platform/res/dialog_template.h"

namespace screens {

inline constexpr int IDD_SECURITY_FORM = 127;

inline constexpr int IDC_AUTH_ENTRY = 1000;
inline constexpr int IDC_GENERATE_AUTHORIZED = 1002;
inline constexpr int IDC_AUTH_LIST = 1003;
inline constexpr int IDC_UNAUTH_LIST = 1005;
inline constexpr int IDC_DELETE_AUTHORIZED = 1006;
inline constexpr int IDC_AUTHORIZE = 1007;
inline constexpr int IDC_CLEAR_AUTHORIZED = 1008;
inline constexpr int IDC_CLEAR_UNAUTHORIZED = 1009;
inline constexpr int IDC_ADD_AUTHORIZED = 1012;
inline constexpr int IDC_RETRIEVE_LISTS = 1013;
inline constexpr int IDC_SAVE_LISTS = 1014;

res::DialogTemplate SecurityFormTemplate();

}  // namespace screens
