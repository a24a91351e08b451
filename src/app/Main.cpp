#include "app/StartUp.h"

int main(int argc, char** argv)
{
    return RunKbCompanion(argc, argv);
}
