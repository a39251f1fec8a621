#pragma once

// The end-user licence agreement shown on the welcome page.
extern const wchar_t kLicenseText[];
