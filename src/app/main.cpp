#include "app/KestrovaApplication.h"

int main(int argc, char** argv) {
    return kestrova::RunKestrova(argc, argv);
}
