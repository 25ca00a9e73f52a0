#include "accounts/RegisterWindows.h"
#include "core/ui/WindowRegistry.h"

void RegisterAccountWindows()
{
}
