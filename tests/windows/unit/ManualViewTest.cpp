// How the Documentation tab shows the manual: the control's address keeps the program's path
// exactly as the system gives it, and without an HTML engine the tab offers the browser instead.
#include "platform/win32/ManualView.h"

#include <gtest/gtest.h>

#include <string>

using win32::BrowserEngine;
using win32::ManualShow;

namespace {

// One program path and the exact address the manual must get for it.
struct AddressCase {
    char const* name;
    wchar_t const* programPath;
    wchar_t const* address;
};

void PrintTo(AddressCase const& row, std::ostream* out) { *out << row.name; }

class ManualViewAddress : public testing::TestWithParam<AddressCase> { };

TEST_P(ManualViewAddress, IsResAndThePathAsGivenAndThePageId)
{
    AddressCase const& row = GetParam();
    EXPECT_EQ(win32::ManualAddress(row.programPath), row.address);
    win32::ManualView const view = win32::ChooseManualView(row.programPath, BrowserEngine::Present);
    EXPECT_EQ(view.show, ManualShow::InControl);
    EXPECT_EQ(view.address, row.address);
}

// Blanks, non-ASCII letters and a network share's leading double backslash all appear verbatim in
// the address: nothing is escaped or encoded, and no separator is changed.
INSTANTIATE_TEST_SUITE_P(win32, ManualViewAddress,
    testing::Values(AddressCase { "Plain", L"C:\\Vantor\\korale.exe", L"res://C:\\Vantor\\korale.exe/1000" },
        AddressCase { "BlanksAndBackslashes", L"C:\\Program Files\\Brevan Vantor\\bin\\korale.exe",
            L"res://C:\\Program Files\\Brevan Vantor\\bin\\korale.exe/1000" },
        AddressCase { "NonAsciiLetters", L"D:\\Programme\\\u00c4rger \u5b57\\korale.exe",
            L"res://D:\\Programme\\\u00c4rger \u5b57\\korale.exe/1000" },
        AddressCase { "NetworkShare", L"\\\\server\\share name\\korale.exe", L"res://\\\\server\\share name\\korale.exe/1000" }),
    [](testing::TestParamInfo<AddressCase> const& info) { return std::string(info.param.name); });

TEST(ManualView, WithoutAnEngineOffersTheBrowserAndGivesTheControlNoAddress)
{
    // With no engine the tab offers the browser, and the control gets an empty address.
    win32::ManualView const view = win32::ChooseManualView(L"C:\\Program Files\\Vantor\\korale.exe", BrowserEngine::Absent);
    EXPECT_EQ(view.show, ManualShow::OfferBrowser);
    EXPECT_TRUE(view.address.empty());
}

}
