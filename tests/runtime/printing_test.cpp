// Printing's calls without Qt: with no printing installed there is no device
// context; with one in place, each call reaches it with its arguments.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/font.h"
#include "platform/runtime/printing.h"

namespace {

// Records each call and answers with the numbers it is given.
class PrintingDouble final : public rt::PrintingService {
public:
    PrintingDouble() : scope_(*this) {}
    std::vector<std::string> calls;
    // Neither 0, which is a failure, nor 1, which is what a true answer becomes, so an answer
    // passed on unchanged can be told from both.
    int32_t answer = 7;

    int32_t GetDeviceCaps(rt::HDC hdc, int32_t index) override { return note("GetDeviceCaps", hdc, index); }
    int32_t CopiesMadeByDevice(rt::HDC hdc) override { return note("CopiesMadeByDevice", hdc); }
    int32_t StartDoc(rt::HDC hdc, const rt::Text& docName) override
    {
        // Each UTF-16 unit is narrowed to one char, which keeps ASCII names only.
        return note("StartDoc " + std::string(docName.begin(), docName.end()), hdc);
    }
    int32_t StartPage(rt::HDC hdc) override { return note("StartPage", hdc); }
    int32_t EndPage(rt::HDC hdc) override { return note("EndPage", hdc); }
    int32_t EndDoc(rt::HDC hdc) override { return note("EndDoc", hdc); }
    int32_t AbortDoc(rt::HDC hdc) override { return note("AbortDoc", hdc); }
    bool SelectFont(rt::HDC hdc, const rt::ObjectRef& font) override
    {
        return note(font ? "SelectFont a font" : "SelectFont none", hdc) != 0;
    }
    bool TextOut(rt::HDC hdc, int32_t x, int32_t y, const rt::Text& text) override
    {
        return note("TextOut " + std::to_string(x) + "," + std::to_string(y) + " " +
                        std::string(text.begin(), text.end()),
                    hdc) != 0;
    }
    int32_t TextLineHeight(rt::HDC hdc) override { return note("TextLineHeight", hdc); }
    bool DeleteDC(rt::HDC hdc) override { return note("DeleteDC", hdc) != 0; }

private:
    // Writes the call as "what on hdc", with `extra` after it unless it is zero: GetDeviceCaps
    // with index 90 becomes "GetDeviceCaps on 131088 90". An index of zero would leave no trace in
    // the record.
    int32_t note(const std::string& what, rt::HDC hdc, int32_t extra = 0)
    {
        std::string call = what;
        call.append(" on ").append(std::to_string(hdc));
        if (extra) call.append(" ").append(std::to_string(extra));
        calls.push_back(call);
        return answer;
    }
    // Puts this double in force for as long as it lives. Members are built in order of declaration
    // and destroyed in reverse, so as the last one it takes effect after `calls` and `answer`
    // exist and ends before they go.
    rt::ScopedService<rt::PrintingService> scope_;
};

// The call is held as a function so that one table serves both tests: nothing runs until the test
// has decided whether a printing service is in place.
struct Case {
    const char* name;
    std::function<int32_t()> call;
    int32_t withoutPrinting;  // the failure an unknown handle gets
    std::string reached;      // the call as the service saw it
};

std::vector<Case> cases()
{
    // 0x20010 is 131088 in decimal, the number the recorded calls show. The lambdas capture it by
    // value because they outlive this function.
    const int32_t dc = 0x20010;
    return {
        {"GetDeviceCaps", [=] { return rt::GetDeviceCaps(dc, rt::LOGPIXELSY); }, 0, "GetDeviceCaps on 131088 90"},
        {"CopiesMadeByDevice", [=] { return rt::CopiesMadeByDevice(dc); }, 0, "CopiesMadeByDevice on 131088"},
        {"StartDoc", [=] { return rt::StartDoc(dc, u"doc"); }, rt::SP_ERROR, "StartDoc doc on 131088"},
        {"StartPage", [=] { return rt::StartPage(dc); }, rt::SP_ERROR, "StartPage on 131088"},
        {"EndPage", [=] { return rt::EndPage(dc); }, rt::SP_ERROR, "EndPage on 131088"},
        {"EndDoc", [=] { return rt::EndDoc(dc); }, rt::SP_ERROR, "EndDoc on 131088"},
        {"AbortDoc", [=] { return rt::AbortDoc(dc); }, rt::SP_ERROR, "AbortDoc on 131088"},
        {"SelectFont", [=] { return int32_t(rt::SelectFont(dc, rt::NewStdFont())); }, 0,
         "SelectFont a font on 131088"},
        {"TextOut", [=] { return int32_t(rt::TextOut(dc, 3, 4, u"line")); }, 0, "TextOut 3,4 line on 131088"},
        {"TextLineHeight", [=] { return rt::TextLineHeight(dc); }, 0, "TextLineHeight on 131088"},
        {"DeleteDC", [=] { return int32_t(rt::DeleteDC(dc)); }, 0, "DeleteDC on 131088"},
    };
}

// No PrintingDouble is alive here. The calls for documents and pages answer SP_ERROR, while the
// others answer 0, so a caller cannot test all of them for the same value.
TEST(Printing, WithoutPrintingInstalledEveryCallFailsAsOnAnUnknownHandle)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.withoutPrinting);
    }
}

TEST(Printing, EachCallReachesThePrintingInForce)
{
    PrintingDouble printing;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the count below is of this call alone.
        printing.calls.clear();
        const int32_t got = c.call();
        // Calls answering true or false give 1 for the double's answer.
        EXPECT_TRUE(got == printing.answer || got == 1) << got;
        // Asserted before the first entry is read; it also catches a call that reaches the service
        // twice.
        ASSERT_EQ(printing.calls.size(), 1u);
        EXPECT_EQ(printing.calls[0], c.reached);
    }
}

}  // namespace
