#pragma once
// The gallery's test document, printed on the device context that the
// print dialog handed back: three pages, of which the chosen range is
// printed, as many copies as were chosen, each page saying which it is and
// carrying a line of Persian in the "Iran System" font.
#include <cstdint>
#include <string>

namespace gallery {

inline constexpr int kTestDocumentPages = 3;

// What the print dialog wrote back, as the caller's variables hold it.
struct PrintChoice {
    int32_t hdc = 0;
    int32_t PrintRange = 0;  // 0 all pages, 1 FromPage..ToPage, 2 the selection
    int32_t FromPage = 1;
    int32_t ToPage = -1;
    int16_t Copies = 1;
    bool Collate = false;
};

struct PrintOutcome {
    bool ok = false;
    int pages = 0;       // pages handed to the device
    std::string report;  // what was printed, or why nothing was
};

// The selection of the test document is its first page. Page numbers come
// back as the dialog's 16-bit fields: -1 stands for page 65535.
PrintOutcome PrintTestDocument(const PrintChoice& choice);

}  // namespace gallery
