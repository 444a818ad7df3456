#include "app/App.h"

void App::InitializeStaticArrays()
{
}

void App::LoadFalsePositives()
{
}

void App::SaveSources()
{
}
