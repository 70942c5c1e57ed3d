// The program: the runtime starts, creates and shows Form1, and ends when
// Form1 is closed.
#include <memory>

#include "platform/gui/application.h"
#include "viewer/Form1.h"

int main()
{
    return rt::Run([] { return std::make_unique<Form1>(); });
}
