#!/usr/bin/env bash
# Makes docs/main-window.png: the main window over a sample catalogue of a few hundred entries,
# under a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELQUIST_TESTS=OFF >/dev/null
cmake --build build --target velquist

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
tables="Games MobileGames MobilePhones OS Programs Tech WebSites Movie Other"
{
    for t in $tables; do echo "CREATE TABLE \"$t\" (\"Name\" VARCHAR(50), \"Ref\" TEXT);"; done
    cat <<'SQL'
INSERT INTO Programs (Name, Ref) VALUES
 ('Excel 97: авиасимулятор', 'Откройте пустой лист, нажмите F5, введите X97:L97 и Enter.' || char(13,10) || 'Затем Tab, и с Ctrl+Shift щёлкните по кнопке мастера диаграмм.'),
 ('Winamp: «Нуллсофт»', 'В окне «О программе» наберите на клавиатуре NULLSOFT.'),
 ('Google Earth', 'Ctrl+Alt+A открывает скрытый авиасимулятор.'),
 ('Windows 7', 'Папка «GodMode» с особым именем собирает все настройки в одном окне.'),
 ('Word 97: пинбол', 'Новый документ, слово Blue, выделить, жирный синий шрифт...'),
 ('Firefox: about:robots', 'Наберите about:robots в адресной строке.');
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)
INSERT INTO Programs (Name, Ref)
SELECT CASE i % 3 WHEN 0 THEN 'Программа ' || i WHEN 1 THEN 'Utility ' || i ELSE 'Редактор №' || i END,
       'Секрет номер ' || i || ': удерживайте Shift и щёлкните по логотипу.' FROM n;
SQL
} | sqlite3 "$data/Velquist.dat"
printf '[Main]\r\nSplashScreen=0\r\nRunCount=7\r\n' > "$data/Options.ini"

out="$PWD/docs/main-window.png"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c "
    build/velquist --data-dir '$data' &
    pid=\$!
    sleep 3
    # The window is centred on the 1024 x 768 screen; there is no window manager to frame it.
    import -window root -crop 721x551+151+108 +repage '$out'
    kill \$pid
"
echo "wrote $out"
