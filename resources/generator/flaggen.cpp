// Draws Vexilo's artwork. Not part of the normal build; to redraw the built-in
// flag image after changing it here, run from a configured build directory:
//
//     cmake --build . --target flagimage
//
// which builds this program and writes resources/tex/flag1.png in the source
// tree (commit that file). By hand: flaggen mosaic OUTPUT.png
// The program's icon likewise: `cmake --build . --target flagicon` writes
// resources/vexilo.ico and, for the Linux desktop, one PNG per size in
// resources/icons/; by hand: flaggen icon OUTPUT.ico, flaggen iconpngs FOLDER
// `cmake --build . --target flagwizard` draws the installer's finish-page picture,
// installer/wizard.bmp; by hand: flaggen wizard OUTPUT.bmp
// The lettering uses the DejaVu fonts (Debian package fonts-dejavu-core).
#include "flagtile.h"
#include "iconart.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QtMath>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const int iTileWidth = 48;
const int iTileHeight = 32;
const int iColumns = 16;
const int iTiles = 16 * 15 + 5;
// The flag inside each tile; the rest of the tile is the white ground.
const QRect rFlagInTile(3, 2, 42, 28);

QColor c(QRgb rgb)
{
    return QColor(rgb);
}

const QColor W(Qt::white);
const QColor K(Qt::black);

struct Design
{
    const char *sName;
    std::function<void(FlagTile &)> draw;
};

// Simplified national flags: their fields, bands, crosses and main charges,
// without the fine detail that a 42 x 28 tile cannot carry.
std::vector<Design> designs()
{
    return {
        {"France", [](FlagTile &f) { f.vBands({c(0x0055A4), W, c(0xEF4135)}); }},
        {"Italy", [](FlagTile &f) { f.vBands({c(0x009246), W, c(0xCE2B37)}); }},
        {"Ireland", [](FlagTile &f) { f.vBands({c(0x169B62), W, c(0xFF883E)}); }},
        {"Belgium", [](FlagTile &f) { f.vBands({K, c(0xFDDA24), c(0xEF3340)}); }},
        {"Romania", [](FlagTile &f) { f.vBands({c(0x002B7F), c(0xFCD116), c(0xCE1126)}); }},
        {"Mali", [](FlagTile &f) { f.vBands({c(0x14B53A), c(0xFCD116), c(0xCE1126)}); }},
        {"Guinea", [](FlagTile &f) { f.vBands({c(0xCE1126), c(0xFCD116), c(0x009460)}); }},
        {"Ivory Coast", [](FlagTile &f) { f.vBands({c(0xF77F00), W, c(0x009E60)}); }},
        {"Nigeria", [](FlagTile &f) { f.vBands({c(0x008751), W, c(0x008751)}); }},
        {"Peru", [](FlagTile &f) { f.vBands({c(0xD91023), W, c(0xD91023)}); }},
        {"Guatemala", [](FlagTile &f) {
             f.vBands({c(0x4997D0), W, c(0x4997D0)});
             f.ring(0.5, 0.5, 0.14, 0.05, c(0x6C9A3C));
         }},
        {"Mexico", [](FlagTile &f) {
             f.vBands({c(0x006847), W, c(0xCE1126)});
             f.disc(0.5, 0.5, 0.12, c(0x8C5A2B));
             f.crescent(0.5, 0.5, 0.15, 0.13, 0.0, -0.03, c(0x4F7A28));
         }},
        {"Germany", [](FlagTile &f) { f.hBands({K, c(0xDD0000), c(0xFFCE00)}); }},
        {"Netherlands", [](FlagTile &f) { f.hBands({c(0xAE1C28), W, c(0x21468B)}); }},
        {"Russia", [](FlagTile &f) { f.hBands({W, c(0x0039A6), c(0xD52B1E)}); }},
        {"Austria", [](FlagTile &f) { f.hBands({c(0xED2939), W, c(0xED2939)}); }},
        {"Hungary", [](FlagTile &f) { f.hBands({c(0xCE2939), W, c(0x477050)}); }},
        {"Bulgaria", [](FlagTile &f) { f.hBands({W, c(0x00966E), c(0xD62612)}); }},
        {"Estonia", [](FlagTile &f) { f.hBands({c(0x0072CE), K, W}); }},
        {"Lithuania", [](FlagTile &f) { f.hBands({c(0xFDB913), c(0x006A44), c(0xC1272D)}); }},
        {"Luxembourg", [](FlagTile &f) { f.hBands({c(0xEF3340), W, c(0x00A3E0)}); }},
        {"Yemen", [](FlagTile &f) { f.hBands({c(0xCE1126), W, K}); }},
        {"Sierra Leone", [](FlagTile &f) { f.hBands({c(0x1EB53A), W, c(0x0072C6)}); }},
        {"Gabon", [](FlagTile &f) { f.hBands({c(0x009E60), c(0xFCD116), c(0x3A75C4)}); }},
        {"Armenia", [](FlagTile &f) { f.hBands({c(0xD90012), c(0x0033A0), c(0xF2A800)}); }},
        {"Bolivia", [](FlagTile &f) { f.hBands({c(0xD52B1E), c(0xF9E300), c(0x007934)}); }},
        {"Ukraine", [](FlagTile &f) { f.hBands({c(0x0057B7), c(0xFFD700)}); }},
        {"Poland", [](FlagTile &f) { f.hBands({W, c(0xDC143C)}); }},
        {"Indonesia", [](FlagTile &f) { f.hBands({c(0xCE1126), W}); }},
        {"Latvia", [](FlagTile &f) { f.hBands({c(0x9E3039), W, c(0x9E3039)}, {2, 1, 2}); }},
        {"Colombia", [](FlagTile &f) { f.hBands({c(0xFCD116), c(0x003893), c(0xCE1126)}, {2, 1, 1}); }},
        {"Thailand", [](FlagTile &f) {
             f.hBands({c(0xA51931), W, c(0x2D2A4A), W, c(0xA51931)}, {1, 1, 2, 1, 1});
         }},
        {"Costa Rica", [](FlagTile &f) {
             f.hBands({c(0x002B7F), W, c(0xCE1126), W, c(0x002B7F)}, {1, 1, 2, 1, 1});
         }},
        {"Mauritius", [](FlagTile &f) { f.hBands({c(0xEA2839), c(0x1A206D), c(0xFFD500), c(0x00A551)}); }},
        {"Gambia", [](FlagTile &f) {
             f.hBands({c(0xCE1126), W, c(0x0C1C8C), W, c(0x3A7728)}, {6, 1, 4, 1, 6});
         }},
        {"Botswana", [](FlagTile &f) {
             f.hBands({c(0x6DA9D2), W, K, W, c(0x6DA9D2)}, {9, 1, 4, 1, 9});
         }},
        {"Kenya", [](FlagTile &f) {
             f.hBands({K, W, c(0xBB0000), W, c(0x006600)}, {6, 1, 4, 1, 6});
             f.polygon({{0.5, 0.18}, {0.56, 0.5}, {0.5, 0.82}, {0.44, 0.5}}, c(0xBB0000));
             f.polygon({{0.5, 0.3}, {0.53, 0.5}, {0.5, 0.7}, {0.47, 0.5}}, K);
         }},
        {"Uganda", [](FlagTile &f) {
             f.hBands({K, c(0xFCDC04), c(0xD90000), K, c(0xFCDC04), c(0xD90000)});
             f.disc(0.5, 0.5, 0.2, W);
         }},
        {"Sweden", [](FlagTile &f) {
             f.fill(c(0x006AA7));
             f.cross(0.375, 0.5, 0.2, c(0xFECC00));
         }},
        {"Denmark", [](FlagTile &f) {
             f.fill(c(0xC8102E));
             f.cross(0.375, 0.5, 0.14, W);
         }},
        {"Finland", [](FlagTile &f) {
             f.fill(W);
             f.cross(0.375, 0.5, 0.27, c(0x002F6C));
         }},
        {"Norway", [](FlagTile &f) {
             f.fill(c(0xBA0C2F));
             f.cross(0.375, 0.5, 0.25, W);
             f.cross(0.375, 0.5, 0.11, c(0x00205B));
         }},
        {"Iceland", [](FlagTile &f) {
             f.fill(c(0x02529C));
             f.cross(0.375, 0.5, 0.25, W);
             f.cross(0.375, 0.5, 0.11, c(0xDC1E35));
         }},
        {"Faroe Islands", [](FlagTile &f) {
             f.fill(W);
             f.cross(0.375, 0.5, 0.25, c(0x0065BD));
             f.cross(0.375, 0.5, 0.11, c(0xEF3340));
         }},
        {"Aland", [](FlagTile &f) {
             f.fill(c(0x0064AD));
             f.cross(0.375, 0.5, 0.25, c(0xFFD100));
             f.cross(0.375, 0.5, 0.11, c(0xDA291C));
         }},
        {"Switzerland", [](FlagTile &f) {
             f.fill(c(0xDA291C));
             f.rect(0.44, 0.2, 0.56, 0.8, W);
             f.rect(0.3, 0.41, 0.7, 0.59, W);
         }},
        {"England", [](FlagTile &f) {
             f.fill(W);
             f.cross(0.5, 0.5, 0.2, c(0xCE1124));
         }},
        {"Georgia", [](FlagTile &f) {
             f.fill(W);
             f.cross(0.5, 0.5, 0.2, c(0xFF0000));
             for (double x : {0.22, 0.78}) {
                 for (double y : {0.22, 0.78}) {
                     f.rect(x - 0.025, y - 0.11, x + 0.025, y + 0.11, c(0xFF0000));
                     f.rect(x - 0.075, y - 0.04, x + 0.075, y + 0.04, c(0xFF0000));
                 }
             }
         }},
        {"Tonga", [](FlagTile &f) {
             f.fill(c(0xC10000));
             f.rect(0.0, 0.0, 0.42, 0.5, W);
             f.rect(0.17, 0.07, 0.25, 0.43, c(0xC10000));
             f.rect(0.09, 0.19, 0.33, 0.31, c(0xC10000));
         }},
        {"Scotland", [](FlagTile &f) {
             f.fill(c(0x005EB8));
             f.band({0.0, 0.0}, {1.0, 1.0}, 0.2, W);
             f.band({0.0, 1.0}, {1.0, 0.0}, 0.2, W);
         }},
        {"United Kingdom", [](FlagTile &f) {
             f.fill(c(0x012169));
             f.band({0.0, 0.0}, {1.0, 1.0}, 0.2, W);
             f.band({0.0, 1.0}, {1.0, 0.0}, 0.2, W);
             f.band({0.0, 0.0}, {1.0, 1.0}, 0.07, c(0xC8102E));
             f.band({0.0, 1.0}, {1.0, 0.0}, 0.07, c(0xC8102E));
             f.cross(0.5, 0.5, 0.34, W);
             f.cross(0.5, 0.5, 0.2, c(0xC8102E));
         }},
        {"Jamaica", [](FlagTile &f) {
             f.fill(c(0x009B3A));
             f.polygon({{0.0, 0.0}, {0.5, 0.5}, {0.0, 1.0}}, K);
             f.polygon({{1.0, 0.0}, {0.5, 0.5}, {1.0, 1.0}}, K);
             f.band({0.0, 0.0}, {1.0, 1.0}, 0.15, c(0xFED100));
             f.band({0.0, 1.0}, {1.0, 0.0}, 0.15, c(0xFED100));
         }},
        {"Burundi", [](FlagTile &f) {
             f.fill(c(0xCE1126));
             f.polygon({{0.0, 0.0}, {0.5, 0.5}, {0.0, 1.0}}, c(0x1EB53A));
             f.polygon({{1.0, 0.0}, {0.5, 0.5}, {1.0, 1.0}}, c(0x1EB53A));
             f.band({0.0, 0.0}, {1.0, 1.0}, 0.15, W);
             f.band({0.0, 1.0}, {1.0, 0.0}, 0.15, W);
             f.disc(0.5, 0.5, 0.27, W);
             f.star(0.5, 0.39, 0.07, c(0xCE1126), 6);
             f.star(0.44, 0.58, 0.07, c(0xCE1126), 6);
             f.star(0.56, 0.58, 0.07, c(0xCE1126), 6);
         }},
        {"Japan", [](FlagTile &f) {
             f.fill(W);
             f.disc(0.5, 0.5, 0.3, c(0xBC002D));
         }},
        {"Bangladesh", [](FlagTile &f) {
             f.fill(c(0x006A4E));
             f.disc(0.45, 0.5, 0.3, c(0xF42A41));
         }},
        {"Palau", [](FlagTile &f) {
             f.fill(c(0x4AADD6));
             f.disc(0.45, 0.5, 0.3, c(0xFFDE00));
         }},
        {"Laos", [](FlagTile &f) {
             f.hBands({c(0xCE1126), c(0x002868), c(0xCE1126)}, {1, 2, 1});
             f.disc(0.5, 0.5, 0.2, W);
         }},
        {"Niger", [](FlagTile &f) {
             f.hBands({c(0xE05206), W, c(0x0DB02B)});
             f.disc(0.5, 0.5, 0.12, c(0xE05206));
         }},
        {"India", [](FlagTile &f) {
             f.hBands({c(0xFF9933), W, c(0x138808)});
             f.ring(0.5, 0.5, 0.14, 0.04, c(0x000080));
             f.disc(0.5, 0.5, 0.035, c(0x000080));
         }},
        {"Argentina", [](FlagTile &f) {
             f.hBands({c(0x74ACDF), W, c(0x74ACDF)});
             f.star(0.5, 0.5, 0.14, c(0xF6B40E), 16, 0.6);
             f.disc(0.5, 0.5, 0.08, c(0xF6B40E));
         }},
        {"Greenland", [](FlagTile &f) {
             f.hBands({W, c(0xC8102E)});
             f.clip({{0.0, 0.0}, {1.0, 0.0}, {1.0, 0.5}, {0.0, 0.5}});
             f.disc(0.375, 0.5, 0.33, c(0xC8102E));
             f.unclip();
             f.clip({{0.0, 0.5}, {1.0, 0.5}, {1.0, 1.0}, {0.0, 1.0}});
             f.disc(0.375, 0.5, 0.33, W);
             f.unclip();
         }},
        {"Vietnam", [](FlagTile &f) {
             f.fill(c(0xDA251D));
             f.star(0.5, 0.52, 0.32, c(0xFFFF00));
         }},
        {"Somalia", [](FlagTile &f) {
             f.fill(c(0x4189DD));
             f.star(0.5, 0.52, 0.3, W);
         }},
        {"China", [](FlagTile &f) {
             f.fill(c(0xEE1C25));
             f.star(0.17, 0.27, 0.16, c(0xFFFF00));
             f.star(0.33, 0.1, 0.055, c(0xFFFF00));
             f.star(0.4, 0.2, 0.055, c(0xFFFF00));
             f.star(0.4, 0.35, 0.055, c(0xFFFF00));
             f.star(0.33, 0.45, 0.055, c(0xFFFF00));
         }},
        {"Burkina Faso", [](FlagTile &f) {
             f.hBands({c(0xEF2B2D), c(0x009E49)});
             f.star(0.5, 0.52, 0.18, c(0xFCD116));
         }},
        {"Ghana", [](FlagTile &f) {
             f.hBands({c(0xCE1126), c(0xFCD116), c(0x006B3F)});
             f.star(0.5, 0.52, 0.17, K);
         }},
        {"Cameroon", [](FlagTile &f) {
             f.vBands({c(0x007A5E), c(0xCE1126), c(0xFCD116)});
             f.star(0.5, 0.52, 0.15, c(0xFCD116));
         }},
        {"Senegal", [](FlagTile &f) {
             f.vBands({c(0x00853F), c(0xFDEF42), c(0xE31B23)});
             f.star(0.5, 0.52, 0.15, c(0x00853F));
         }},
        {"Myanmar", [](FlagTile &f) {
             f.hBands({c(0xFECB00), c(0x34B233), c(0xEA2839)});
             f.star(0.5, 0.55, 0.4, W);
         }},
        {"Suriname", [](FlagTile &f) {
             f.hBands({c(0x377E3F), W, c(0xB40A2D), W, c(0x377E3F)}, {2, 1, 4, 1, 2});
             f.star(0.5, 0.52, 0.18, c(0xECC81D));
         }},
        {"Ethiopia", [](FlagTile &f) {
             f.hBands({c(0x078930), c(0xFCDD09), c(0xDA121A)});
             f.disc(0.5, 0.5, 0.26, c(0x0F47AF));
             f.star(0.5, 0.52, 0.19, c(0xFCDD09));
         }},
        {"Turkey", [](FlagTile &f) {
             f.fill(c(0xE30A17));
             f.crescent(0.36, 0.5, 0.25, 0.2, 0.06, 0.0, W);
             f.star(0.55, 0.5, 0.12, W, 5, 0.382, -M_PI / 2.0);
         }},
        {"Tunisia", [](FlagTile &f) {
             f.fill(c(0xE70013));
             f.disc(0.5, 0.5, 0.25, W);
             f.crescent(0.48, 0.5, 0.19, 0.15, 0.05, 0.0, c(0xE70013));
             f.star(0.52, 0.5, 0.09, c(0xE70013), 5, 0.382, -M_PI / 2.0);
         }},
        {"Algeria", [](FlagTile &f) {
             f.vBands({c(0x006233), W});
             f.crescent(0.5, 0.5, 0.25, 0.2, 0.06, 0.0, c(0xD21034));
             f.star(0.57, 0.5, 0.11, c(0xD21034), 5, 0.382, -M_PI / 2.0);
         }},
        {"Pakistan", [](FlagTile &f) {
             f.vBands({W, c(0x01411C)}, {1, 3});
             f.crescent(0.6, 0.52, 0.27, 0.23, 0.06, -0.05, W);
             f.star(0.7, 0.38, 0.1, W, 5, 0.382, -0.6);
         }},
        {"Libya", [](FlagTile &f) {
             f.hBands({c(0xE70013), K, c(0x239E46)}, {1, 2, 1});
             f.crescent(0.48, 0.5, 0.17, 0.14, 0.04, 0.0, W);
             f.star(0.57, 0.5, 0.08, W, 5, 0.382, -M_PI / 2.0);
         }},
        {"Mauritania", [](FlagTile &f) {
             f.hBands({c(0xD01C1F), c(0x00A95C), c(0xD01C1F)}, {1, 5, 1});
             f.crescent(0.5, 0.5, 0.24, 0.22, 0.0, -0.08, c(0xFFD700));
             f.star(0.5, 0.38, 0.08, c(0xFFD700));
         }},
        {"Singapore", [](FlagTile &f) {
             f.hBands({c(0xEF3340), W});
             f.crescent(0.17, 0.25, 0.17, 0.15, 0.05, 0.0, W);
             f.star(0.3, 0.15, 0.04, W);
             f.star(0.36, 0.22, 0.04, W);
             f.star(0.34, 0.33, 0.04, W);
             f.star(0.26, 0.33, 0.04, W);
             f.star(0.24, 0.22, 0.04, W);
         }},
        {"Maldives", [](FlagTile &f) {
             f.fill(c(0xD21034));
             f.rect(0.17, 0.25, 0.83, 0.75, c(0x007E3A));
             f.crescent(0.5, 0.5, 0.18, 0.15, 0.06, 0.0, W);
         }},
        {"Israel", [](FlagTile &f) {
             f.fill(W);
             f.rect(0.0, 0.1, 1.0, 0.24, c(0x0038B8));
             f.rect(0.0, 0.76, 1.0, 0.9, c(0x0038B8));
             f.star(0.5, 0.5, 0.2, c(0x0038B8), 6, 0.58);
             f.star(0.5, 0.5, 0.11, W, 6, 0.58);
         }},
        {"Czechia", [](FlagTile &f) {
             f.hBands({W, c(0xD7141A)});
             f.polygon({{0.0, 0.0}, {0.5, 0.5}, {0.0, 1.0}}, c(0x11457E));
         }},
        {"Philippines", [](FlagTile &f) {
             f.hBands({c(0x0038A8), c(0xCE1126)});
             f.polygon({{0.0, 0.0}, {0.58, 0.5}, {0.0, 1.0}}, W);
             f.star(0.19, 0.5, 0.13, c(0xFCD116), 8, 0.5);
         }},
        {"Sudan", [](FlagTile &f) {
             f.hBands({c(0xD21034), W, K});
             f.polygon({{0.0, 0.0}, {0.33, 0.5}, {0.0, 1.0}}, c(0x007229));
         }},
        {"Palestine", [](FlagTile &f) {
             f.hBands({K, W, c(0x007A3D)});
             f.polygon({{0.0, 0.0}, {0.36, 0.5}, {0.0, 1.0}}, c(0xCE1126));
         }},
        {"Jordan", [](FlagTile &f) {
             f.hBands({K, W, c(0x007A3D)});
             f.polygon({{0.0, 0.0}, {0.5, 0.5}, {0.0, 1.0}}, c(0xCE1126));
             f.star(0.17, 0.5, 0.07, W, 7);
         }},
        {"Kuwait", [](FlagTile &f) {
             f.hBands({c(0x007A3D), W, c(0xCE1126)});
             f.polygon({{0.0, 0.0}, {0.25, 0.333}, {0.25, 0.667}, {0.0, 1.0}}, K);
         }},
        {"United Arab Emirates", [](FlagTile &f) {
             f.hBands({c(0x00732F), W, K});
             f.rect(0.0, 0.0, 0.25, 1.0, c(0xFF0000));
         }},
        {"Oman", [](FlagTile &f) {
             f.hBands({W, c(0xDB161B), c(0x008000)}, {3, 4, 3});
             f.rect(0.0, 0.0, 0.3, 1.0, c(0xDB161B));
         }},
        {"Cuba", [](FlagTile &f) {
             f.hBands({c(0x002A8F), W, c(0x002A8F), W, c(0x002A8F)});
             f.polygon({{0.0, 0.0}, {0.58, 0.5}, {0.0, 1.0}}, c(0xCF142B));
             f.star(0.2, 0.52, 0.15, W);
         }},
        {"Bahamas", [](FlagTile &f) {
             f.hBands({c(0x00778B), c(0xFFC72C), c(0x00778B)});
             f.polygon({{0.0, 0.0}, {0.4, 0.5}, {0.0, 1.0}}, K);
         }},
        {"Guyana", [](FlagTile &f) {
             f.fill(c(0x009E49));
             f.polygon({{0.0, 0.0}, {1.0, 0.5}, {0.0, 1.0}}, W);
             f.polygon({{0.0, 0.05}, {0.94, 0.5}, {0.0, 0.95}}, c(0xFCD116));
             f.polygon({{0.0, 0.0}, {0.5, 0.5}, {0.0, 1.0}}, K);
             f.polygon({{0.0, 0.06}, {0.44, 0.5}, {0.0, 0.94}}, c(0xCE1126));
         }},
        {"Eritrea", [](FlagTile &f) {
             f.hBands({c(0x12AD2B), c(0x4189DD)});
             f.polygon({{0.0, 0.0}, {1.0, 0.5}, {0.0, 1.0}}, c(0xEA0437));
             f.ring(0.25, 0.5, 0.18, 0.05, c(0xFFC726));
         }},
        {"Djibouti", [](FlagTile &f) {
             f.hBands({c(0x6AB2E7), c(0x12AD2B)});
             f.polygon({{0.0, 0.0}, {0.45, 0.5}, {0.0, 1.0}}, W);
             f.star(0.15, 0.52, 0.1, c(0xD7141A));
         }},
        {"East Timor", [](FlagTile &f) {
             f.fill(c(0xDC241F));
             f.polygon({{0.0, 0.0}, {0.5, 0.5}, {0.0, 1.0}}, c(0xFFC726));
             f.polygon({{0.0, 0.0}, {0.33, 0.5}, {0.0, 1.0}}, K);
             f.star(0.11, 0.5, 0.1, W, 5, 0.382, -0.4);
         }},
        {"Equatorial Guinea", [](FlagTile &f) {
             f.hBands({c(0x3E9A00), W, c(0xE32118)});
             f.polygon({{0.0, 0.0}, {0.2, 0.5}, {0.0, 1.0}}, c(0x0073CE));
         }},
        {"South Sudan", [](FlagTile &f) {
             f.hBands({K, W, c(0xDA121A), W, c(0x078930)}, {6, 1, 4, 1, 6});
             f.polygon({{0.0, 0.0}, {0.36, 0.5}, {0.0, 1.0}}, c(0x0F47AF));
             f.star(0.12, 0.5, 0.11, c(0xFCDD09));
         }},
        {"Zimbabwe", [](FlagTile &f) {
             f.hBands({c(0x319208), c(0xFFD200), c(0xDE2010), K, c(0xDE2010), c(0xFFD200), c(0x319208)});
             f.polygon({{0.0, 0.0}, {0.46, 0.5}, {0.0, 1.0}}, K);
             f.polygon({{0.0, 0.04}, {0.42, 0.5}, {0.0, 0.96}}, W);
             f.star(0.14, 0.5, 0.12, c(0xDE2010));
         }},
        {"United States", [](FlagTile &f) {
             f.hBands({c(0xB22234), W, c(0xB22234), W, c(0xB22234), W, c(0xB22234), W, c(0xB22234), W,
                       c(0xB22234), W, c(0xB22234)});
             f.rect(0.0, 0.0, 0.4, 7.0 / 13.0, c(0x3C3B6E));
             for (int row = 0; row < 4; ++row) {
                 for (int column = 0; column < 5; ++column)
                     f.disc(0.045 + 0.077 * column + (row % 2) * 0.038, 0.08 + 0.12 * row, 0.025, W);
             }
         }},
        {"Liberia", [](FlagTile &f) {
             f.hBands({c(0xBF0A30), W, c(0xBF0A30), W, c(0xBF0A30), W, c(0xBF0A30), W, c(0xBF0A30), W,
                       c(0xBF0A30)});
             f.rect(0.0, 0.0, 0.3, 5.0 / 11.0, c(0x002868));
             f.star(0.15, 0.24, 0.14, W);
         }},
        {"Malaysia", [](FlagTile &f) {
             f.hBands({c(0xCC0001), W, c(0xCC0001), W, c(0xCC0001), W, c(0xCC0001), W, c(0xCC0001), W,
                       c(0xCC0001), W, c(0xCC0001), W});
             f.rect(0.0, 0.0, 0.5, 0.57, c(0x010066));
             f.crescent(0.2, 0.285, 0.19, 0.16, 0.05, 0.0, c(0xFFCC00));
             f.star(0.33, 0.285, 0.12, c(0xFFCC00), 14, 0.45);
         }},
        {"Greece", [](FlagTile &f) {
             f.hBands({c(0x0D5EAF), W, c(0x0D5EAF), W, c(0x0D5EAF), W, c(0x0D5EAF), W, c(0x0D5EAF)});
             f.rect(0.0, 0.0, 0.37, 5.0 / 9.0, c(0x0D5EAF));
             f.rect(0.148, 0.0, 0.222, 5.0 / 9.0, W);
             f.rect(0.0, 2.0 / 9.0, 0.37, 3.0 / 9.0, W);
         }},
        {"Uruguay", [](FlagTile &f) {
             f.hBands({W, c(0x0038A8), W, c(0x0038A8), W, c(0x0038A8), W, c(0x0038A8), W});
             f.rect(0.0, 0.0, 0.37, 5.0 / 9.0, W);
             f.star(0.185, 0.28, 0.17, c(0xFCD116), 16, 0.6);
             f.disc(0.185, 0.28, 0.09, c(0xFCD116));
         }},
        {"Togo", [](FlagTile &f) {
             f.hBands({c(0x006A4E), c(0xFFCE00), c(0x006A4E), c(0xFFCE00), c(0x006A4E)});
             f.rect(0.0, 0.0, 0.4, 0.6, c(0xD21034));
             f.star(0.2, 0.32, 0.18, W);
         }},
        {"Chile", [](FlagTile &f) {
             f.hBands({W, c(0xD52B1E)});
             f.rect(0.0, 0.0, 0.333, 0.5, c(0x0039A6));
             f.star(0.167, 0.27, 0.14, W);
         }},
        {"Taiwan", [](FlagTile &f) {
             f.fill(c(0xFE0000));
             f.rect(0.0, 0.0, 0.5, 0.5, c(0x000095));
             f.star(0.25, 0.25, 0.19, W, 12, 0.6);
             f.disc(0.25, 0.25, 0.09, c(0x000095));
             f.disc(0.25, 0.25, 0.07, W);
         }},
        {"Samoa", [](FlagTile &f) {
             f.fill(c(0xCE1126));
             f.rect(0.0, 0.0, 0.5, 0.5, c(0x002B7F));
             f.star(0.25, 0.1, 0.06, W);
             f.star(0.17, 0.25, 0.06, W);
             f.star(0.33, 0.22, 0.06, W);
             f.star(0.25, 0.4, 0.07, W);
         }},
        {"Panama", [](FlagTile &f) {
             f.fill(W);
             f.rect(0.5, 0.0, 1.0, 0.5, c(0xDA121A));
             f.rect(0.0, 0.5, 0.5, 1.0, c(0x072357));
             f.star(0.25, 0.27, 0.14, c(0x072357));
             f.star(0.75, 0.77, 0.14, c(0xDA121A));
         }},
        {"Dominican Republic", [](FlagTile &f) {
             f.fill(c(0x002D62));
             f.rect(0.5, 0.0, 1.0, 0.5, c(0xCE1126));
             f.rect(0.0, 0.5, 0.5, 1.0, c(0xCE1126));
             f.cross(0.5, 0.5, 0.18, W);
         }},
        {"Central African Republic", [](FlagTile &f) {
             f.hBands({c(0x003082), W, c(0x289728), c(0xFFCE00)});
             f.rect(0.43, 0.0, 0.57, 1.0, c(0xD21034));
             f.star(0.15, 0.13, 0.1, c(0xFFCE00));
         }},
        {"Republic of the Congo", [](FlagTile &f) {
             f.fill(c(0xFBDE4A));
             f.polygon({{0.0, 0.0}, {0.68, 0.0}, {0.0, 1.0}}, c(0x009543));
             f.polygon({{1.0, 0.0}, {1.0, 1.0}, {0.32, 1.0}}, c(0xDC241F));
         }},
        {"Tanzania", [](FlagTile &f) {
             f.fill(c(0x00A3DD));
             f.polygon({{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}}, c(0x1EB53A));
             f.band({0.0, 1.0}, {1.0, 0.0}, 0.36, c(0xFCD116));
             f.band({0.0, 1.0}, {1.0, 0.0}, 0.24, K);
         }},
        {"Trinidad and Tobago", [](FlagTile &f) {
             f.fill(c(0xCE1126));
             f.band({0.0, 0.0}, {1.0, 1.0}, 0.36, W);
             f.band({0.0, 0.0}, {1.0, 1.0}, 0.25, K);
         }},
        {"Namibia", [](FlagTile &f) {
             f.fill(c(0x009543));
             f.polygon({{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}}, c(0x003580));
             f.band({0.0, 1.0}, {1.0, 0.0}, 0.36, W);
             f.band({0.0, 1.0}, {1.0, 0.0}, 0.26, c(0xD21034));
             f.star(0.17, 0.24, 0.13, c(0xFFCE00), 12, 0.55);
         }},
        {"Solomon Islands", [](FlagTile &f) {
             f.fill(c(0x215B33));
             f.polygon({{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}}, c(0x0051BA));
             f.band({0.0, 1.0}, {1.0, 0.0}, 0.08, c(0xFCD116));
             f.star(0.12, 0.17, 0.06, W);
             f.star(0.28, 0.17, 0.06, W);
             f.star(0.2, 0.31, 0.06, W);
         }},
        {"Papua New Guinea", [](FlagTile &f) {
             f.fill(K);
             f.polygon({{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}}, c(0xCE1126));
             f.polygon({{0.7, 0.28}, {0.85, 0.2}, {0.8, 0.35}, {0.72, 0.45}}, c(0xFCD116));
             f.star(0.25, 0.6, 0.06, W);
             f.star(0.17, 0.75, 0.06, W);
             f.star(0.33, 0.75, 0.06, W);
             f.star(0.25, 0.88, 0.06, W);
         }},
        {"Bhutan", [](FlagTile &f) {
             f.fill(c(0xFF4E12));
             f.polygon({{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}}, c(0xFFD520));
             f.disc(0.5, 0.5, 0.14, W);
         }},
        {"Seychelles", [](FlagTile &f) {
             f.polygon({{0.0, 1.0}, {0.0, 0.0}, {0.333, 0.0}}, c(0x003F87));
             f.polygon({{0.0, 1.0}, {0.333, 0.0}, {0.667, 0.0}}, c(0xFCD856));
             f.polygon({{0.0, 1.0}, {0.667, 0.0}, {1.0, 0.0}, {1.0, 0.333}}, c(0xD62828));
             f.polygon({{0.0, 1.0}, {1.0, 0.333}, {1.0, 0.667}}, W);
             f.polygon({{0.0, 1.0}, {1.0, 0.667}, {1.0, 1.0}}, c(0x007A3D));
         }},
        {"Qatar", [](FlagTile &f) {
             f.fill(W);
             f.polygon({{1.0, 0.0}, {0.36, 0.0}, {0.28, 0.056}, {0.36, 0.111}, {0.28, 0.167}, {0.36, 0.222},
                        {0.28, 0.278}, {0.36, 0.333}, {0.28, 0.389}, {0.36, 0.444}, {0.28, 0.5},
                        {0.36, 0.556}, {0.28, 0.611}, {0.36, 0.667}, {0.28, 0.722}, {0.36, 0.778},
                        {0.28, 0.833}, {0.36, 0.889}, {0.28, 0.944}, {0.36, 1.0}, {1.0, 1.0}},
                       c(0x8D1B3D));
         }},
        {"Bahrain", [](FlagTile &f) {
             f.fill(W);
             f.polygon({{1.0, 0.0}, {0.25, 0.0}, {0.38, 0.1}, {0.25, 0.2}, {0.38, 0.3}, {0.25, 0.4},
                        {0.38, 0.5}, {0.25, 0.6}, {0.38, 0.7}, {0.25, 0.8}, {0.38, 0.9}, {0.25, 1.0},
                        {1.0, 1.0}},
                       c(0xCE1126));
         }},
        {"North Macedonia", [](FlagTile &f) {
             f.fill(c(0xD20000));
             const QColor y(0xFFE600);
             f.polygon({{0.46, 0.0}, {0.54, 0.0}, {0.5, 0.5}}, y);
             f.polygon({{0.46, 1.0}, {0.54, 1.0}, {0.5, 0.5}}, y);
             f.polygon({{0.0, 0.42}, {0.0, 0.58}, {0.5, 0.5}}, y);
             f.polygon({{1.0, 0.42}, {1.0, 0.58}, {0.5, 0.5}}, y);
             f.polygon({{0.0, 0.0}, {0.1, 0.0}, {0.5, 0.5}}, y);
             f.polygon({{1.0, 0.0}, {0.9, 0.0}, {0.5, 0.5}}, y);
             f.polygon({{0.0, 1.0}, {0.1, 1.0}, {0.5, 0.5}}, y);
             f.polygon({{1.0, 1.0}, {0.9, 1.0}, {0.5, 0.5}}, y);
             f.disc(0.5, 0.5, 0.2, c(0xD20000));
             f.disc(0.5, 0.5, 0.15, y);
         }},
        {"Kyrgyzstan", [](FlagTile &f) {
             f.fill(c(0xE8112D));
             f.star(0.5, 0.5, 0.36, c(0xFFEF00), 20, 0.65);
             f.disc(0.5, 0.5, 0.18, c(0xE8112D));
             f.disc(0.5, 0.5, 0.14, c(0xFFEF00));
         }},
        {"Kazakhstan", [](FlagTile &f) {
             f.fill(c(0x00AFCA));
             f.star(0.5, 0.42, 0.24, c(0xFEC50C), 16, 0.65);
             f.disc(0.5, 0.42, 0.14, c(0xFEC50C));
             f.rect(0.06, 0.1, 0.1, 0.9, c(0xFEC50C));
         }},
        {"Bosnia and Herzegovina", [](FlagTile &f) {
             f.fill(c(0x002395));
             f.polygon({{0.27, 0.0}, {0.77, 0.0}, {0.77, 1.0}}, c(0xFECB00));
             for (int i = 0; i < 6; ++i)
                 f.star(0.2 + 0.1 * i, 0.07 + 0.2 * i, 0.06, W);
         }},
        {"Micronesia", [](FlagTile &f) {
             f.fill(c(0x75B2DD));
             f.star(0.5, 0.22, 0.1, W);
             f.star(0.5, 0.82, 0.1, W);
             f.star(0.33, 0.52, 0.1, W);
             f.star(0.67, 0.52, 0.1, W);
         }},
        {"Nauru", [](FlagTile &f) {
             f.fill(c(0x002B7F));
             f.rect(0.0, 0.46, 1.0, 0.54, c(0xFFC61E));
             f.star(0.25, 0.75, 0.13, W, 12, 0.5);
         }},
        {"Benin", [](FlagTile &f) {
             f.fill(c(0xFCD116));
             f.rect(0.0, 0.5, 1.0, 1.0, c(0xE8112D));
             f.rect(0.0, 0.0, 0.4, 1.0, c(0x008751));
         }},
        {"Madagascar", [](FlagTile &f) {
             f.fill(c(0xFC3D32));
             f.rect(0.0, 0.5, 1.0, 1.0, c(0x007E3A));
             f.rect(0.0, 0.0, 0.333, 1.0, W);
         }},
        {"Guinea-Bissau", [](FlagTile &f) {
             f.fill(c(0xFCD116));
             f.rect(0.0, 0.5, 1.0, 1.0, c(0x009E49));
             f.rect(0.0, 0.0, 0.333, 1.0, c(0xCE1126));
             f.star(0.167, 0.52, 0.15, K);
         }},
        {"Cape Verde", [](FlagTile &f) {
             f.hBands({c(0x003893), W, c(0xCF2027), W, c(0x003893)}, {6, 1, 1, 1, 3});
             for (int i = 0; i < 10; ++i) {
                 const double angle = i * M_PI / 5.0;
                 f.star(0.375 + 0.2 * qCos(angle), 0.625 + 0.3 * qSin(angle), 0.05, c(0xF7D116));
             }
         }},
        {"South Africa", [](FlagTile &f) {
             f.hBands({c(0xE03C31), c(0x001489)});
             f.band({0.0, 0.0}, {0.42, 0.5}, 0.34, W);
             f.band({0.0, 1.0}, {0.42, 0.5}, 0.34, W);
             f.rect(0.42, 0.33, 1.0, 0.67, W);
             f.polygon({{0.0, -0.1}, {0.45, 0.4}, {1.0, 0.4}, {1.0, 0.6}, {0.45, 0.6}, {0.0, 1.1},
                        {0.0, 0.85}, {0.33, 0.5}, {0.0, 0.15}},
                       c(0x007749));
             f.polygon({{0.0, 0.15}, {0.33, 0.5}, {0.0, 0.85}}, c(0xFFB612));
             f.polygon({{0.0, 0.23}, {0.25, 0.5}, {0.0, 0.77}}, K);
         }},
        {"Malawi", [](FlagTile &f) {
             f.hBands({K, c(0xCE1126), c(0x339E35)});
             f.clip({{0.0, 0.0}, {1.0, 0.0}, {1.0, 0.34}, {0.0, 0.34}});
             f.star(0.5, 0.34, 0.26, c(0xCE1126), 16, 0.7);
             f.unclip();
         }},
        {"Lebanon", [](FlagTile &f) {
             f.hBands({c(0xED1C24), W, c(0xED1C24)}, {1, 2, 1});
             f.polygon({{0.5, 0.28}, {0.6, 0.5}, {0.56, 0.5}, {0.64, 0.68}, {0.36, 0.68}, {0.44, 0.5},
                        {0.4, 0.5}},
                       c(0x00A651));
             f.rect(0.48, 0.66, 0.52, 0.73, c(0x00A651));
         }},
        {"Canada", [](FlagTile &f) {
             f.vBands({c(0xD80621), W, c(0xD80621)}, {1, 2, 1});
             f.polygon({{0.5, 0.16}, {0.54, 0.28}, {0.6, 0.25}, {0.58, 0.43}, {0.66, 0.34}, {0.68, 0.4},
                        {0.72, 0.38}, {0.69, 0.52}, {0.72, 0.55}, {0.6, 0.65}, {0.62, 0.7}, {0.51, 0.68},
                        {0.51, 0.84}, {0.49, 0.84}, {0.49, 0.68}, {0.38, 0.7}, {0.4, 0.65}, {0.28, 0.55},
                        {0.31, 0.52}, {0.28, 0.38}, {0.32, 0.4}, {0.34, 0.34}, {0.42, 0.43}, {0.4, 0.25},
                        {0.46, 0.28}},
                       c(0xD80621));
         }},
        {"Mongolia", [](FlagTile &f) {
             f.vBands({c(0xC4272F), c(0x015197), c(0xC4272F)});
             f.disc(0.167, 0.33, 0.07, c(0xF9CF02));
             f.rect(0.12, 0.45, 0.21, 0.5, c(0xF9CF02));
             f.rect(0.12, 0.55, 0.21, 0.6, c(0xF9CF02));
             f.rect(0.1, 0.45, 0.12, 0.85, c(0xF9CF02));
             f.rect(0.21, 0.45, 0.23, 0.85, c(0xF9CF02));
         }},
        {"Brazil", [](FlagTile &f) {
             f.fill(c(0x009C3B));
             f.polygon({{0.5, 0.1}, {0.92, 0.5}, {0.5, 0.9}, {0.08, 0.5}}, c(0xFEDF00));
             f.disc(0.5, 0.5, 0.24, c(0x002776));
             f.bar({0.37, 0.46}, {0.63, 0.54}, 0.05, W);
         }},
        {"Honduras", [](FlagTile &f) {
             f.hBands({c(0x00BCE4), W, c(0x00BCE4)});
             for (const QPointF &p : {QPointF(0.5, 0.5), QPointF(0.4, 0.42), QPointF(0.4, 0.58),
                                      QPointF(0.6, 0.42), QPointF(0.6, 0.58)})
                 f.star(p.x(), p.y(), 0.06, c(0x00BCE4));
         }},
        {"Venezuela", [](FlagTile &f) {
             f.hBands({c(0xFFCC00), c(0x00247D), c(0xCF142B)});
             for (int i = 0; i < 8; ++i) {
                 const double angle = M_PI * (1.2 + 0.6 * i / 7.0);
                 f.star(0.5 + 0.3 * qCos(angle), 0.68 + 0.3 * qSin(angle), 0.04, W);
             }
         }},
        {"Paraguay", [](FlagTile &f) {
             f.hBands({c(0xD52B1E), W, c(0x0038A8)});
             f.ring(0.5, 0.5, 0.13, 0.04, c(0x0038A8));
             f.star(0.5, 0.5, 0.06, c(0xFEDF00));
         }},
        {"Egypt", [](FlagTile &f) {
             f.hBands({c(0xCE1126), W, K});
             f.polygon({{0.5, 0.38}, {0.58, 0.44}, {0.56, 0.62}, {0.44, 0.62}, {0.42, 0.44}}, c(0xC09300));
         }},
        {"Syria", [](FlagTile &f) {
             f.hBands({c(0xCE1126), W, K});
             f.star(0.36, 0.52, 0.12, c(0x007A3D));
             f.star(0.64, 0.52, 0.12, c(0x007A3D));
         }},
        {"Iran", [](FlagTile &f) {
             f.hBands({c(0x239F40), W, c(0xDA0000)});
             f.crescent(0.5, 0.5, 0.12, 0.1, 0.0, 0.0, c(0xDA0000));
             f.rect(0.49, 0.39, 0.51, 0.61, c(0xDA0000));
         }},
        {"Tajikistan", [](FlagTile &f) {
             f.hBands({c(0xCC0000), W, c(0x006600)}, {2, 3, 2});
             f.polygon({{0.42, 0.58}, {0.42, 0.47}, {0.46, 0.52}, {0.5, 0.44}, {0.54, 0.52}, {0.58, 0.47},
                        {0.58, 0.58}},
                       c(0xF8C300));
         }},
        {"Azerbaijan", [](FlagTile &f) {
             f.hBands({c(0x00B5E2), c(0xEF3340), c(0x509E2F)});
             f.crescent(0.47, 0.5, 0.13, 0.11, 0.035, 0.0, W);
             f.star(0.56, 0.5, 0.07, W, 8, 0.5);
         }},
        {"Uzbekistan", [](FlagTile &f) {
             f.hBands({c(0x0099B5), c(0xCE1126), W, c(0xCE1126), c(0x1EB53A)}, {10, 0.6, 9, 0.6, 10});
             f.crescent(0.14, 0.16, 0.11, 0.09, 0.035, 0.0, W);
             for (int i = 0; i < 4; ++i)
                 f.star(0.25 + 0.06 * i, 0.2, 0.03, W);
         }},
        {"Rwanda", [](FlagTile &f) {
             f.hBands({c(0x00A1DE), c(0xFAD201), c(0x20603D)}, {2, 1, 1});
             f.star(0.85, 0.22, 0.14, c(0xFAD201), 24, 0.6);
             f.disc(0.85, 0.22, 0.07, c(0xE5BE01));
         }},
        {"Zambia", [](FlagTile &f) {
             f.fill(c(0x198A00));
             f.vBands({c(0x198A00), c(0x198A00), c(0x198A00), c(0xDE2010), K, c(0xEF7D00)},
                      {3, 3, 3, 1, 1, 1});
             f.rect(0.0, 0.0, 1.0, 0.375, c(0x198A00));
             f.crescent(0.875, 0.2, 0.1, 0.1, 0.0, -0.05, c(0xEF7D00));
         }},
        {"Angola", [](FlagTile &f) {
             f.hBands({c(0xCC092F), K});
             f.crescent(0.5, 0.5, 0.2, 0.15, -0.02, 0.02, c(0xFFCB00));
             f.star(0.56, 0.42, 0.08, c(0xFFCB00));
         }},
        {"Saint Lucia", [](FlagTile &f) {
             f.fill(c(0x66CCFF));
             f.polygon({{0.5, 0.12}, {0.69, 0.88}, {0.31, 0.88}}, W);
             f.polygon({{0.5, 0.2}, {0.66, 0.88}, {0.34, 0.88}}, K);
             f.polygon({{0.5, 0.5}, {0.69, 0.88}, {0.31, 0.88}}, c(0xFCD116));
         }},
        {"Antigua and Barbuda", [](FlagTile &f) {
             f.fill(c(0xCE1126));
             f.clip({{0.0, 0.0}, {1.0, 0.0}, {0.5, 1.0}});
             f.hBands({K, c(0x0072C6), W}, {5, 2, 3});
             f.clip({{0.0, 0.0}, {1.0, 0.0}, {1.0, 0.5}, {0.0, 0.5}});
             f.star(0.5, 0.5, 0.22, c(0xFCD116), 16, 0.55);
             f.unclip();
             f.unclip();
         }},
        {"Barbados", [](FlagTile &f) {
             f.vBands({c(0x00267F), c(0xFFC726), c(0x00267F)});
             f.rect(0.49, 0.3, 0.51, 0.8, K);
             f.polygon({{0.41, 0.28}, {0.45, 0.28}, {0.45, 0.5}, {0.55, 0.5}, {0.55, 0.28}, {0.59, 0.28},
                        {0.59, 0.56}, {0.41, 0.56}},
                       K);
             f.polygon({{0.47, 0.3}, {0.5, 0.2}, {0.53, 0.3}}, K);
         }},
        {"Saint Kitts and Nevis", [](FlagTile &f) {
             f.fill(c(0xCE1126));
             f.polygon({{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}}, c(0x009E49));
             f.band({0.0, 1.0}, {1.0, 0.0}, 0.38, c(0xFCD116));
             f.band({0.0, 1.0}, {1.0, 0.0}, 0.27, K);
             f.star(0.38, 0.6, 0.08, W, 5, 0.382, -0.6);
             f.star(0.62, 0.4, 0.08, W, 5, 0.382, -0.6);
         }},
        {"Saint Vincent", [](FlagTile &f) {
             f.vBands({c(0x002674), c(0xFCD022), c(0x007C2E)}, {1, 2, 1});
             f.polygon({{0.4, 0.35}, {0.45, 0.5}, {0.4, 0.65}, {0.35, 0.5}}, c(0x007C2E));
             f.polygon({{0.6, 0.35}, {0.65, 0.5}, {0.6, 0.65}, {0.55, 0.5}}, c(0x007C2E));
             f.polygon({{0.5, 0.55}, {0.55, 0.7}, {0.5, 0.85}, {0.45, 0.7}}, c(0x007C2E));
         }},
        {"Haiti", [](FlagTile &f) {
             f.hBands({c(0x00209F), c(0xD21034)});
             f.rect(0.37, 0.3, 0.63, 0.7, W);
             f.rect(0.43, 0.4, 0.57, 0.6, c(0x016A16));
         }},
        {"Malta", [](FlagTile &f) {
             f.vBands({W, c(0xCF142B)});
             f.rect(0.1, 0.1, 0.18, 0.22, c(0x9C9C9C));
             f.rect(0.06, 0.14, 0.22, 0.18, c(0x9C9C9C));
         }},
        {"Slovenia", [](FlagTile &f) {
             f.hBands({W, c(0x005DA4), c(0xED1C24)});
             f.polygon({{0.22, 0.2}, {0.36, 0.2}, {0.36, 0.5}, {0.29, 0.62}, {0.22, 0.5}}, c(0xED1C24));
             f.polygon({{0.23, 0.22}, {0.35, 0.22}, {0.35, 0.49}, {0.29, 0.59}, {0.23, 0.49}}, c(0x005DA4));
         }},
        {"Slovakia", [](FlagTile &f) {
             f.hBands({W, c(0x0B4EA2), c(0xEE1C25)});
             f.polygon({{0.2, 0.2}, {0.42, 0.2}, {0.42, 0.6}, {0.31, 0.8}, {0.2, 0.6}}, W);
             f.polygon({{0.215, 0.23}, {0.405, 0.23}, {0.405, 0.6}, {0.31, 0.77}, {0.215, 0.6}}, c(0xEE1C25));
             f.rect(0.29, 0.28, 0.33, 0.66, W);
             f.rect(0.25, 0.38, 0.37, 0.43, W);
             f.rect(0.23, 0.5, 0.39, 0.55, W);
         }},
        {"Belarus", [](FlagTile &f) {
             f.hBands({c(0xC8313E), c(0x4AA657)}, {2, 1});
             f.rect(0.0, 0.0, 0.11, 1.0, W);
             for (int i = 0; i < 4; ++i)
                 f.polygon({{0.055, 0.04 + 0.24 * i}, {0.1, 0.14 + 0.24 * i}, {0.055, 0.24 + 0.24 * i},
                            {0.01, 0.14 + 0.24 * i}},
                           c(0xC8313E));
         }},
        {"Vatican City", [](FlagTile &f) {
             f.vBands({c(0xFFE000), W});
             f.bar({0.64, 0.3}, {0.86, 0.7}, 0.08, c(0xB0B0B0));
             f.bar({0.86, 0.3}, {0.64, 0.7}, 0.08, c(0xD4A600));
             f.polygon({{0.7, 0.1}, {0.8, 0.1}, {0.81, 0.26}, {0.69, 0.26}}, c(0xD4A600));
         }},
        {"Portugal", [](FlagTile &f) {
             f.vBands({c(0x006600), c(0xFF0000)}, {2, 3});
             f.ring(0.4, 0.5, 0.23, 0.07, c(0xFFE900));
             f.polygon({{0.35, 0.36}, {0.45, 0.36}, {0.45, 0.58}, {0.4, 0.66}, {0.35, 0.58}}, W);
             f.polygon({{0.37, 0.4}, {0.43, 0.4}, {0.43, 0.56}, {0.4, 0.6}, {0.37, 0.56}}, c(0x003399));
         }},
        {"Spain", [](FlagTile &f) {
             f.hBands({c(0xAA151B), c(0xF1BF00), c(0xAA151B)}, {1, 2, 1});
             f.rect(0.26, 0.36, 0.38, 0.64, c(0xAA151B));
             f.rect(0.32, 0.36, 0.38, 0.5, c(0xF1BF00));
             f.rect(0.26, 0.5, 0.32, 0.64, c(0xF1BF00));
         }},
        {"South Korea", [](FlagTile &f) {
             f.fill(W);
             f.clip({{0.0, 0.0}, {1.0, 0.0}, {1.0, 0.5}, {0.0, 0.5}});
             f.disc(0.5, 0.5, 0.25, c(0xCD2E3A));
             f.unclip();
             f.clip({{0.0, 0.5}, {1.0, 0.5}, {1.0, 1.0}, {0.0, 1.0}});
             f.disc(0.5, 0.5, 0.25, c(0x0047A0));
             f.unclip();
             // The two small halves that make the dividing line an S.
             f.disc(0.5 - 0.125 / 1.5, 0.5, 0.125, c(0xCD2E3A));
             f.disc(0.5 + 0.125 / 1.5, 0.5, 0.125, c(0x0047A0));
             f.bar({0.18, 0.16}, {0.245, 0.27}, 0.25, K);
             f.bar({0.82, 0.16}, {0.755, 0.27}, 0.25, K);
             f.bar({0.18, 0.84}, {0.245, 0.73}, 0.25, K);
             f.bar({0.82, 0.84}, {0.755, 0.73}, 0.25, K);
         }},
        {"North Korea", [](FlagTile &f) {
             f.hBands({c(0x024FA2), W, c(0xED1C27), W, c(0x024FA2)}, {6, 1, 16, 1, 6});
             f.disc(0.35, 0.5, 0.2, W);
             f.star(0.35, 0.52, 0.19, c(0xED1C27));
         }},
        {"Cambodia", [](FlagTile &f) {
             f.hBands({c(0x032EA1), c(0xE00025), c(0x032EA1)}, {1, 2, 1});
             f.polygon({{0.34, 0.68}, {0.34, 0.5}, {0.38, 0.5}, {0.4, 0.38}, {0.44, 0.44}, {0.5, 0.3},
                        {0.56, 0.44}, {0.6, 0.38}, {0.62, 0.5}, {0.66, 0.5}, {0.66, 0.68}},
                       W);
         }},
        {"Monaco", [](FlagTile &f) { f.hBands({c(0xCE1126), W}); }},
    };
}

// A pseudo-random generator whose sequence is fixed here, so that the picture
// comes out the same with every compiler and library.
class Sequence
{
public:
    explicit Sequence(std::uint32_t seed) : iState(seed) {}
    int below(int bound)
    {
        iState = iState * 1664525u + 1013904223u;
        return int((iState >> 8) % std::uint32_t(bound));
    }

private:
    std::uint32_t iState;
};

// Which design each tile shows: every design about as often as the others, in
// an order where no tile repeats the design to its left or above it.
std::vector<int> tileOrder(int designCount)
{
    std::vector<int> order;
    while (int(order.size()) < iTiles) {
        std::vector<int> round(designCount);
        for (int i = 0; i < designCount; ++i)
            round[i] = i;
        order.insert(order.end(), round.begin(), round.end());
    }
    order.resize(iTiles);

    Sequence sequence(20240611u);
    for (int i = iTiles - 1; i > 0; --i)
        std::swap(order[i], order[sequence.below(i + 1)]);

    auto clashes = [&order](int i) {
        return (i % iColumns > 0 && order[i] == order[i - 1]) || (i >= iColumns && order[i] == order[i - iColumns])
            || (i % iColumns < iColumns - 1 && i + 1 < iTiles && order[i] == order[i + 1])
            || (i + iColumns < iTiles && order[i] == order[i + iColumns]);
    };
    for (int pass = 0; pass < 100; ++pass) {
        bool bClean = true;
        for (int i = 0; i < iTiles; ++i) {
            if (!clashes(i))
                continue;
            bClean = false;
            const int j = sequence.below(iTiles);
            std::swap(order[i], order[j]);
        }
        if (bClean)
            break;
    }
    return order;
}

QImage drawMosaic()
{
    QImage image(iColumns * iTileWidth, 16 * iTileHeight, QImage::Format_RGB32);
    image.fill(Qt::white);

    QPainter painter(&image);
    const std::vector<Design> list = designs();
    const std::vector<int> order = tileOrder(int(list.size()));
    for (int i = 0; i < iTiles; ++i) {
        const QRect rFlag = rFlagInTile.translated((i % iColumns) * iTileWidth, (i / iColumns) * iTileHeight);
        painter.save();
        painter.setClipRect(rFlag);
        FlagTile tile(painter, rFlag);
        list[order[i]].draw(tile);
        painter.restore();
        // A hairline edge keeps flags with white fields apart from the ground.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QColor(0xC8, 0xCB, 0xD0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rFlag.adjusted(-1, -1, 0, 0));
    }

    // The product name in the free part of the last row.
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setBold(true);
    font.setItalic(true);
    font.setPixelSize(27);
    const QRect rName(5 * iTileWidth, 15 * iTileHeight, 11 * iTileWidth - 10, iTileHeight);
    QPainterPath name;
    name.addText(0, 0, font, QStringLiteral("Vexilo"));
    const QRectF rText = name.boundingRect();
    name.translate(rName.right() - rText.right(), rName.center().y() - rText.center().y() + 0.5);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(name, QColor(0x1F, 0x2A, 0x44));
    painter.end();

    return image.convertToFormat(QImage::Format_RGB888);
}

// 8-bit RGB without alpha, not interlaced: Qt's PNG writer never interlaces.
bool saveRgbPng(const QImage &image, const QString &path)
{
    QImageWriter writer(path, "png");
    return writer.write(image.convertToFormat(QImage::Format_RGB888));
}

// The picture on the left of the installer's finish page, 164 x 314 pixels as the page's
// control is: the icon on a white ground that fades to a pale sky at the foot, and the name.
QImage drawWizard()
{
    QImage image(164, 314, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0.0, Qt::white);
    sky.setColorAt(0.5, Qt::white);
    sky.setColorAt(1.0, QColor(0xCF, 0xE3, 0xF5));
    painter.fillRect(image.rect(), sky);
    const QImage icon = IconArt::draw(128);
    painter.drawImage((image.width() - icon.width()) / 2, 48, icon);

    QFont font(QStringLiteral("DejaVu Serif"));
    font.setBold(true);
    font.setItalic(true);
    font.setPixelSize(30);
    QPainterPath name;
    name.addText(0, 0, font, QStringLiteral("Vexilo"));
    const QRectF rText = name.boundingRect();
    name.translate(image.width() / 2.0 - rText.center().x(), 220 - rText.center().y());
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(name, QColor(0x1F, 0x2A, 0x44));
    painter.end();
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    // Fonts need a GUI application, but no screen.
    std::vector<char *> args(argv, argv + argc);
    char platform[] = "-platform";
    char offscreen[] = "offscreen";
    args.push_back(platform);
    args.push_back(offscreen);
    int count = int(args.size());
    QGuiApplication app(count, args.data());

    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("mosaic"))
        return saveRgbPng(drawMosaic(), arguments.at(2)) ? 0 : 1;
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("icon"))
        return IconArt::writeIco(arguments.at(2)) ? 0 : 1;
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("iconpngs")) {
        // One PNG per size, named as the desktop's icon theme folders are: 16x16.png, ...
        for (int iSize : IconArt::sizes()) {
            const QString sPath = QStringLiteral("%1/%2x%2.png").arg(arguments.at(2)).arg(iSize);
            if (!QImageWriter(sPath, "png").write(IconArt::draw(iSize)))
                return 1;
        }
        return 0;
    }

    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("wizard"))
        return QImageWriter(arguments.at(2), "bmp").write(drawWizard()) ? 0 : 1;

    fprintf(stderr, "usage: flaggen mosaic OUTPUT.png | flaggen icon OUTPUT.ico | flaggen iconpngs FOLDER"
                    " | flaggen wizard OUTPUT.bmp\n");
    return 2;
}
