<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The program's own texts in Persian, in the words Qt's own Persian
     translation uses for the same things (کپی، انتخاب همه، انصراف، بستن). -->
<TS version="2.1" language="fa">
<context>
    <name>rt::qt::TextView</name>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;کپی</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>انتخاب &amp;همه</translation>
    </message>
    <message>
        <source>&amp;Find…</source>
        <translation>&amp;پیدا کردن…</translation>
    </message>
    <message>
        <source>Save as &amp;Unicode text…</source>
        <translation>ذخیره به صورت متن &amp;یونیکد…</translation>
    </message>
    <message>
        <source>&amp;Right to Left Reading Order</source>
        <translation>ترتیب خواندن &amp;راست به چپ</translation>
    </message>
</context>
<context>
    <name>rt::qt::FindBar</name>
    <message>
        <source>Find:</source>
        <translation>پیدا کردن:</translation>
    </message>
    <message>
        <source>Persian, Latin or digits</source>
        <translation>فارسی، لاتین یا رقم</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>قبلی</translation>
    </message>
    <message>
        <source>Previous match (Shift+F3, Shift+Enter)</source>
        <translation>مورد قبلی (Shift+F3 یا Shift+Enter)</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>بعدی</translation>
    </message>
    <message>
        <source>Next match (F3, Enter)</source>
        <translation>مورد بعدی (F3 یا Enter)</translation>
    </message>
    <message>
        <source>Searching %p%</source>
        <translation>در حال جستجو %p%</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>بستن</translation>
    </message>
    <message>
        <source>Close the find bar (Esc)</source>
        <translation>بستن نوار جستجو (Esc)</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>پیدا نشد</translation>
    </message>
    <message>
        <source>Passed the end, went on from the start</source>
        <translation>به پایان رسید، از آغاز ادامه یافت</translation>
    </message>
    <message>
        <source>Passed the start, went on from the end</source>
        <translation>به آغاز رسید، از پایان ادامه یافت</translation>
    </message>
    <message>
        <source>Search cancelled</source>
        <translation>جستجو لغو شد</translation>
    </message>
</context>
<context>
    <name>ReadProgressPanel</name>
    <message>
        <source>Reading the file</source>
        <translation>در حال خواندن پرونده</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
    <message>
        <source>%1 of %2 %3</source>
        <translation>%1 از %2 %3</translation>
    </message>
    <message>
        <source>bytes</source>
        <translation>بایت</translation>
    </message>
</context>
<context>
    <name>TextBox</name>
    <message>
        <source>Saving as Unicode text…</source>
        <translation>در حال ذخیره به صورت متن یونیکد…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
</context>
<context>
    <name>FileDialogs</name>
    <message>
        <source>Open as &amp;read-only</source>
        <translation>باز کردن &amp;فقط برای خواندن</translation>
    </message>
</context>
<context>
    <name>QFontDialog</name>
    <message>
        <source>&amp;Color</source>
        <translation>&amp;رنگ</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>سفارشی</translation>
    </message>
    <message>
        <source>Size must be between %1 and %2 points.</source>
        <translation>اندازه باید بین %1 و %2 پوینت باشد.</translation>
    </message>
    <message>
        <source>Size must be at least %1 points.</source>
        <translation>اندازه باید دست‌کم %1 پوینت باشد.</translation>
    </message>
    <message><source>Black</source><translation>سیاه</translation></message>
    <message><source>Maroon</source><translation>شرابی</translation></message>
    <message><source>Green</source><translation>سبز</translation></message>
    <message><source>Olive</source><translation>زیتونی</translation></message>
    <message><source>Navy</source><translation>سرمه‌ای</translation></message>
    <message><source>Purple</source><translation>بنفش</translation></message>
    <message><source>Teal</source><translation>سبزآبی</translation></message>
    <message><source>Gray</source><translation>خاکستری</translation></message>
    <message><source>Silver</source><translation>نقره‌ای</translation></message>
    <message><source>Red</source><translation>قرمز</translation></message>
    <message><source>Lime</source><translation>سبز روشن</translation></message>
    <message><source>Yellow</source><translation>زرد</translation></message>
    <message><source>Blue</source><translation>آبی</translation></message>
    <message><source>Fuchsia</source><translation>سرخابی</translation></message>
    <message><source>Aqua</source><translation>فیروزه‌ای</translation></message>
    <message><source>White</source><translation>سفید</translation></message>
</context>
</TS>
