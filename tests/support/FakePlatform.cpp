/*
 * Installs itself as the platform instance on construction and removes it on destruction.
 */
#include "support/FakePlatform.h"

FakePlatform::FakePlatform()
{
    fw::Platform::setInstance(this);
}

FakePlatform::~FakePlatform()
{
    fw::Platform::setInstance(nullptr);
}
