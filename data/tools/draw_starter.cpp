// velquist-draw-starter: draws the pictures of the starter catalogue at build time, as schematic
// diagrams of our own, and writes each as ScreenShots/<title>.png for the entry that names it.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>

namespace {

constexpr int Width = 480;
constexpr int Height = 270;
// Every picture shares this background, so that a look at the viewer can tell ours from others.
const QColor Background(24, 64, 112);
const QColor Ink(235, 240, 250);
const QColor Accent(250, 190, 60);

QFont font(int pixels, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

void caption(QPainter& p, const QString& text)
{
    p.setPen(Ink);
    p.setFont(font(16));
    p.drawText(QRect(0, Height - 36, Width, 28), Qt::AlignCenter, text);
}

// A key cap with an arrow (angle in degrees, 0 = up) or a letter.
void key(QPainter& p, const QRectF& box, const QString& letter, int angle, bool lit)
{
    p.setPen(QPen(Ink, 2));
    p.setBrush(lit ? Accent : QColor(60, 100, 150));
    p.drawRoundedRect(box, 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(lit ? QColor(40, 30, 10) : Ink);
    if (letter.isEmpty()) {
        p.save();
        p.translate(box.center());
        p.rotate(angle);
        p.drawPolygon(QPolygonF{{0, -11}, {10, 4}, {3, 4}, {3, 11}, {-3, 11}, {-3, 4}, {-10, 4}});
        p.restore();
    } else {
        p.setPen(lit ? QColor(40, 30, 10) : Ink);
        p.setFont(font(20, true));
        p.drawText(box, Qt::AlignCenter, letter);
    }
}

void konami(QPainter& p)
{
    const int angles[] = {0, 0, 180, 180, 270, 90, 270, 90};
    const double size = 38, gap = 6, left = (Width - 10 * size - 9 * gap) / 2;
    for (int i = 0; i < 10; ++i) {
        const QRectF box(left + i * (size + gap), 92, size, size);
        key(p, box, i < 8 ? QString() : QString(i == 8 ? QLatin1Char('B') : QLatin1Char('A')), i < 8 ? angles[i] : 0,
            i >= 8);
        p.setPen(Ink);
        p.setFont(font(12));
        p.drawText(QRectF(box.left(), box.bottom() + 4, size, 16), Qt::AlignCenter, QString::number(i + 1));
    }
    p.setPen(QPen(Ink, 2));
    p.setBrush(QColor(60, 100, 150));
    p.drawRoundedRect(QRectF(Width / 2 - 50, 170, 100, 30), 15, 15);
    p.setFont(font(16, true));
    p.drawText(QRectF(Width / 2 - 50, 170, 100, 30), Qt::AlignCenter, QStringLiteral("START"));
    p.setFont(font(20, true));
    p.drawText(QRect(0, 24, Width, 40), Qt::AlignCenter, QStringLiteral("Код Konami"));
    caption(p, QStringLiteral("на титульном экране, по порядку"));
}

void excel97(QPainter& p)
{
    const int cols = 13, rows = 5, cell = 30, left = 40, top = 36;
    const QString letters = QStringLiteral("LMNOPQRSTUVWX");
    p.setFont(font(12));
    for (int c = 0; c < cols; ++c) {
        p.setPen(Ink);
        p.drawText(QRect(left + 30 + c * cell, top, cell, 20), Qt::AlignCenter, letters.mid(c, 1));
    }
    for (int r = 0; r < rows; ++r) {
        const int y = top + 20 + r * 24;
        p.setPen(Ink);
        p.drawText(QRect(left, y, 30, 24), Qt::AlignCenter, QString::number(95 + r));
        for (int c = 0; c < cols; ++c) {
            const QRect box(left + 30 + c * cell, y, cell, 24);
            const bool selected = r == 2;
            const bool current = selected && c == 1;
            p.setPen(QPen(QColor(120, 150, 190), 1));
            p.setBrush(current ? QColor(255, 255, 255) : selected ? Accent : QColor(40, 85, 140));
            p.drawRect(box);
        }
    }
    p.setPen(Ink);
    p.setFont(font(13, true));
    p.drawText(QRect(0, 192, Width, 24), Qt::AlignCenter,
               QStringLiteral("F5 → X97:L97 → Tab → Ctrl+Shift + «Мастер диаграмм»"));
    caption(p, QStringLiteral("выделена строка 97, текущая ячейка M97"));
}

void barrelroll(QPainter& p)
{
    const QRectF page(Width / 2 - 60, 50, 120, 150);
    p.save();
    p.translate(page.center());
    p.rotate(25);
    p.translate(-page.center());
    p.setPen(QPen(Ink, 2));
    p.setBrush(QColor(245, 245, 245));
    p.drawRect(page);
    p.setPen(QPen(QColor(120, 120, 120), 4));
    for (int i = 0; i < 6; ++i)
        p.drawLine(QPointF(page.left() + 14, page.top() + 24 + i * 20),
                   QPointF(page.right() - 14 - (i % 3) * 12, page.top() + 24 + i * 20));
    p.restore();
    // The turn around the page's centre, with its arrowhead.
    p.setPen(QPen(Accent, 6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF ring(Width / 2 - 110, 15, 220, 220);
    p.drawArc(ring, 100 * 16, 300 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Accent);
    const QPointF tip(ring.center().x() + 110 * std::cos(qDegreesToRadians(40.0)),
                      ring.center().y() - 110 * std::sin(qDegreesToRadians(40.0)));
    p.drawPolygon(QPolygonF{tip + QPointF(-14, -16), tip + QPointF(16, -4), tip + QPointF(-2, 18)});
    caption(p, QStringLiteral("страница поворачивается на 360°"));
}

void a113(QPainter& p)
{
    // A classroom door with its number plate.
    p.setPen(QPen(Ink, 3));
    p.setBrush(QColor(120, 80, 50));
    p.drawRect(QRectF(Width / 2 - 70, 30, 140, 200));
    p.setBrush(Accent);
    p.drawEllipse(QPointF(Width / 2 + 48, 135), 7, 7);
    p.setBrush(QColor(245, 245, 235));
    const QRectF plate(Width / 2 - 50, 60, 100, 40);
    p.drawRoundedRect(plate, 4, 4);
    p.setPen(QColor(30, 30, 30));
    p.setFont(font(26, true));
    p.drawText(plate, Qt::AlignCenter, QStringLiteral("A113"));
    caption(p, QStringLiteral("номер аудитории"));
}

// Seven segments a..g of one digit, as a calculator shows it.
void digit(QPainter& p, const QPointF& at, char c)
{
    static const std::map<char, const char*> lit{{'0', "abcdef"}, {'3', "abcdg"}, {'4', "bcfg"}, {'7', "abc"}};
    const double w = 22, h = 22, t = 5;
    const std::map<char, QRectF> segment{
        {'a', {at.x() + t, at.y(), w, t}},
        {'b', {at.x() + w + t, at.y() + t, t, h}},
        {'c', {at.x() + w + t, at.y() + h + 2 * t, t, h}},
        {'d', {at.x() + t, at.y() + 2 * h + 2 * t, w, t}},
        {'e', {at.x(), at.y() + h + 2 * t, t, h}},
        {'f', {at.x(), at.y() + t, t, h}},
        {'g', {at.x() + t, at.y() + h + t, w, t}},
    };
    for (const auto& [name, box] : segment) {
        p.setBrush(std::strchr(lit.at(c), name) ? QColor(20, 30, 20) : QColor(160, 175, 150));
        p.drawRect(box);
    }
}

void display(QPainter& p, const QRectF& box)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(190, 205, 180));
    p.drawRoundedRect(box, 6, 6);
    const char* shown = "07734";
    for (int i = 0; i < 5; ++i)
        digit(p, QPointF(box.left() + 14 + i * 38, box.top() + 12), shown[i]);
    p.setBrush(QColor(20, 30, 20));
    p.drawEllipse(QPointF(box.left() + 14 + 38 - 6, box.top() + 12 + 56), 3, 3); // the decimal point
}

void calculator(QPainter& p)
{
    const double w = 215, h = 84, top = 70;
    display(p, QRectF(15, top, w, h));
    // The same display turned upside down.
    p.save();
    p.translate(Width - 15, top + h);
    p.rotate(180);
    display(p, QRectF(0, 0, w, h));
    p.restore();
    p.setPen(Ink);
    p.setFont(font(18, true));
    p.drawText(QRectF(15, top + h + 10, w, 30), Qt::AlignCenter, QStringLiteral("0.7734"));
    p.drawText(QRectF(Width - 15 - w, top + h + 10, w, 30), Qt::AlignCenter, QStringLiteral("hELLO"));
    caption(p, QStringLiteral("поверните калькулятор"));
}

const std::map<QString, std::function<void(QPainter&)>> Pictures{
    {QStringLiteral("konami"), konami},         {QStringLiteral("excel97"), excel97},
    {QStringLiteral("barrelroll"), barrelroll}, {QStringLiteral("a113"), a113},
    {QStringLiteral("calculator"), calculator},
};

int failed(const QString& why)
{
    QTextStream(stderr) << "velquist-draw-starter: " << why << Qt::endl;
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        QTextStream(stderr) << "usage: velquist-draw-starter SOURCE.json FOLDER" << Qt::endl;
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return failed(file.fileName() + QStringLiteral(": ") + file.errorString());
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();

    // The folder holds exactly the pictures the source names, none left from an earlier run.
    QDir folder(QString::fromLocal8Bit(argv[2]));
    if ((folder.exists() && !folder.removeRecursively()) || !folder.mkpath(QStringLiteral(".")))
        return failed(QStringLiteral("cannot empty ") + folder.path());
    for (const QJsonValue& table : root) {
        for (const QJsonValue& value : table.toArray()) {
            const QJsonObject entry = value.toObject();
            const QString name = entry.value(QStringLiteral("picture")).toString();
            if (name.isEmpty())
                continue;
            const auto draw = Pictures.find(name);
            if (draw == Pictures.end())
                return failed(QStringLiteral("no drawing named %1").arg(name));
            QImage image(Width, Height, QImage::Format_RGB32);
            image.fill(Background);
            {
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                draw->second(painter);
            }
            const QString path =
                folder.filePath(entry.value(QStringLiteral("title")).toString() + QStringLiteral(".png"));
            if (!image.save(path))
                return failed(QStringLiteral("cannot write ") + path);
        }
    }
    return 0;
}
