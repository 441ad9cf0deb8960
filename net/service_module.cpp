// The source of the online service's module: the program's own lobby client
// unless a test puts another.
#include "net/service_module.h"

#include "net/lobby_client.h"
#include "platform/reset_registry.h"

namespace {

ServiceModuleSource g_source;
bool g_replaced = false;

}  // namespace

void set_service_module_source(const ServiceModuleSource* source)
{
    g_replaced = source != nullptr;
    g_source = source ? *source : ServiceModuleSource{};
}

const ServiceModuleSource& service_module_source()
{
    return g_replaced ? g_source : lobby_module_source();
}

void reset_service_module_source()
{
    set_service_module_source(nullptr);
}

RESET_ENTRY(reset_service_module_source);
