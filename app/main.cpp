/*
 * Builds the application object on the stack; InitInstance's result becomes the exit code.
 */
#include "app/norvel_app.h"

int main(int argc, char** argv) {
    CNorvelApp app(argc, argv);
    return app.InitInstance();
}
