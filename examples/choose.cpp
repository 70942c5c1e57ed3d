// A program of its own that uses Zarvelin's common dialogs: it asks for a
// file name, a colour and a font (into a font object) and prints what was
// chosen. Build it against the installed package (see CMakeLists.txt).
#include <zarvelin/CommonDialog.h>

#include <cstdio>
#include <string>

int main()
{
    const rt::Session session;  // the dialogs and the runtime, on Qt
    clsCommonDialog dialogs;

    rt::Text fileName;
    rt::Text filter = u"Text files (*.txt)|*.txt|All files|*.*";
    if (dialogs.VBGetOpenFileName(fileName, {}, true, false, false, false, filter))
        std::printf("file: %s (filter \"%s\")\n", rt::ToUtf8(fileName).c_str(),
                    rt::ToUtf8(filter.substr(0, filter.find(u'\0'))).c_str());
    else
        std::printf("no file (extended error %d)\n", dialogs.ExtendedError());

    int32_t colour = 0x0000FF;  // red, in the platform's form
    if (dialogs.VBChooseColor(colour)) std::printf("colour: 0x%06X\n", static_cast<unsigned>(colour));
    else std::printf("no colour\n");

    rt::ObjectRef font = rt::NewStdFont();
    font->PutById(rt::DISPID_FONT_NAME, rt::Text(u"DejaVu Sans"));
    font->PutById(rt::DISPID_FONT_SIZE, 12.0);
    if (dialogs.VBChooseFont(font))
        std::printf("font: %s, %s points, bold %s\n",
                    rt::ToUtf8(font->GetById(rt::DISPID_FONT_NAME).ToText()).c_str(),
                    rt::ToUtf8(font->GetById(rt::DISPID_FONT_SIZE).ToText()).c_str(),
                    font->GetById(rt::DISPID_FONT_BOLD).ToBool() ? "yes" : "no");
    else
        std::printf("no font\n");
    return 0;
}
