#include "definitions/RegisterWindows.h"
#include "core/ui/WindowRegistry.h"

void RegisterDefinitionWindows()
{
}
