// Wiring only: the application, the settings record, the services and the start form.
#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return 0;
}
