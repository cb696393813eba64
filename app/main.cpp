// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/norvel_app.h"

// Builds the application object; what InitInstance returns becomes the exit code.
int main(int argc, char** argv) {
    CNorvelApp app(argc, argv);
    return app.InitInstance();
}
