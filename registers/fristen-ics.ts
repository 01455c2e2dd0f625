// Calendar export of deadlines as iCalendar text: escaping, folding at 75 octets, all-day
// events with a display alarm seven days before, each with a UID that stays the same between exports.
import { downloadFile } from '../core/download';
import { toast } from '../core/toast';
import { T } from '../core/texte';
import { normName } from './namen';
import { fmtFristDate } from './fristen-datum';
import { collectFristen, fristKey, type FristItem } from './fristen-sammeln';

export const ICS_MIME = 'text/calendar;charset=utf-8';

/** Backslash, semicolon and comma escaped; every line break (CR LF, CR, LF) as \n. */
export const _icsEsc = (s: unknown): string =>
  String(s ?? '')
    .replace(/\\/g, '\\\\')
    .replace(/;/g, '\\;')
    .replace(/,/g, '\\,')
    .replace(/\r\n|\r|\n/g, '\\n');

const utf8 = new TextEncoder();
const octets = (s: string): number => utf8.encode(s).length;

/** Folds a content line: first piece at most 75 octets, further pieces at most 74 after CR LF and a space. */
export function _icsFold(line: string): string {
  if (octets(line) <= 75) return line;
  const pieces: string[] = [];
  let cur = '';
  let curLen = 0;
  let limit = 75;
  for (const ch of line) {
    const n = octets(ch);
    if (curLen + n > limit) {
      pieces.push(cur);
      cur = '';
      curLen = 0;
      limit = 74;
    }
    cur += ch;
    curLen += n;
  }
  pieces.push(cur);
  return pieces.join('\r\n ');
}

const p2 = (n: number): string => String(n).padStart(2, '0');
/** All-day date as YYYYMMDD (local date). */
export const _icsDate = (d: Date): string =>
  `${String(d.getFullYear()).padStart(4, '0')}${p2(d.getMonth() + 1)}${p2(d.getDate())}`;
/** UTC time stamp YYYYMMDD"T"HHMMSS"Z". */
export const _icsStamp = (d: Date): string =>
  `${d.getUTCFullYear()}${p2(d.getUTCMonth() + 1)}${p2(d.getUTCDate())}T${p2(d.getUTCHours())}${p2(d.getUTCMinutes())}${p2(d.getUTCSeconds())}Z`;

/** Characters a UID part keeps; every other character is written as "_" + its code in base 36 + "_". */
const uidTeil = (s: string): string =>
  [...s].map((ch) => (/[A-Za-z0-9.-]/.test(ch) ? ch : '_' + (ch.codePointAt(0) ?? 0).toString(36) + '_')).join('');

/**
 * The event's identity: register, row and column (or the provider item's key: document, process),
 * never the date or the time of the export, so that a second export updates the events in a
 * calendar instead of adding them again.
 */
export function _icsUid(it: FristItem): string {
  const ort = it.rowIdx >= 0 ? `${it.rowIdx}-${it.col}` : 'k' + uidTeil(it.key ?? it.docFile ?? it.eintrag);
  return `frist-${uidTeil(String(it.regNr))}-${ort}@quorvex-nis2`;
}

const bezVon = (it: FristItem): string => it.bezeichnung || it.eintrag || 'Frist';

function quelle(it: FristItem): string {
  if (it.regNr === 'BIA') return 'BIA (Business Impact Analyse)';
  if (it.regNr === 'DOC') return 'Dokumentenregister';
  if (typeof it.regNr === 'number' || /^\d+$/.test(String(it.regNr)))
    return 'Register R' + it.regNr + ' — ' + it.regName;
  return it.regName;
}

export function fristSummary(it: FristItem): string {
  const art = it.fristArt ? ' (' + it.fristArt + ')' : '';
  return T('frist.ics.summary', 'NIS-2-Frist: {bez}{art}', { bez: bezVon(it), art });
}

/**
 * Revision of an event: seconds since 2020 at the export, so that a later export of the same UID
 * is a newer revision, which calendar programs apply as an update.
 */
export const _icsSequenz = (now: Date): number =>
  Math.max(0, Math.floor((now.getTime() - Date.UTC(2020, 0, 1)) / 1000));

export function fristIcsEvent(it: FristItem, dtstamp: string, sequenz = 0): string {
  const ende = new Date(it.date.getFullYear(), it.date.getMonth(), it.date.getDate() + 1);
  const summary = fristSummary(it);
  const beschreibung = [
    T('frist.ics.d1', 'NIS-2-Frist aus dem QUORVEX RIV2 Ozeduza.'),
    T('frist.ics.d2', 'Titel: {bez}', { bez: bezVon(it) }),
    T('frist.ics.d3', 'Fristart: {art}', { art: it.fristArt || '—' }),
    T('frist.ics.d4', 'Quelle/Register: {quelle}', { quelle: quelle(it) }),
    T('frist.ics.d5', 'Fällig: {datum}', { datum: fmtFristDate(it.date) }),
    T('frist.ics.d6', 'Hinweis: Bitte rechtzeitig prüfen/erneuern und den Nachweis im Tool aktualisieren.'),
  ].join('\n');
  return [
    'BEGIN:VEVENT',
    'UID:' + _icsEsc(_icsUid(it)),
    'DTSTAMP:' + dtstamp,
    'SEQUENCE:' + sequenz,
    'DTSTART;VALUE=DATE:' + _icsDate(it.date),
    'DTEND;VALUE=DATE:' + _icsDate(ende),
    'SUMMARY:' + _icsEsc(summary),
    'DESCRIPTION:' + _icsEsc(beschreibung),
    'CATEGORIES:NIS2,Compliance',
    'STATUS:CONFIRMED',
    'TRANSP:TRANSPARENT',
    'BEGIN:VALARM',
    'ACTION:DISPLAY',
    'DESCRIPTION:' + _icsEsc(T('frist.ics.alarm', 'Erinnerung: {summary}', { summary })),
    'TRIGGER:-P7D',
    'END:VALARM',
    'END:VEVENT',
  ]
    .map(_icsFold)
    .join('\r\n');
}

/** One calendar with an event per item; the time stamp and revision are taken once and shared. */
export function fristIcs(items: FristItem | readonly FristItem[], now: Date = new Date()): string {
  const list = Array.isArray(items) ? items : [items as FristItem];
  const stamp = _icsStamp(now);
  const sequenz = _icsSequenz(now);
  return (
    [
      'BEGIN:VCALENDAR',
      'VERSION:2.0',
      'PRODID:-//QUORVEX//NIS-2 Manager//DE',
      'CALSCALE:GREGORIAN',
      'METHOD:PUBLISH',
      ...list.map((it) => fristIcsEvent(it, stamp, sequenz)),
      'END:VCALENDAR',
    ].join('\r\n') + '\r\n'
  );
}

/** "Deadline_" + YYYYMMDD + "_" + name fragment (at most 32 characters, "termin" when empty) + ".ics". */
export function fristIcsFileName(it: FristItem): string {
  const teil = normName(it.bezeichnung || it.eintrag || 'termin')
    .replace(/\s+/g, '_')
    .slice(0, 32);
  return 'Deadline_' + _icsDate(it.date) + '_' + (teil || 'termin') + '.ics';
}

export function fristIcsDownload(it: FristItem): void {
  void downloadFile(fristIcsFileName(it), fristIcs(it), ICS_MIME).then((e) => {
    if (e.art === 'browser') toast(T('frist.ics.one', 'Kalendereintrag (.ics) erstellt'));
  });
}

/** The deadline of a clicked row, collected again by its identity. */
export function fristIcsFromKey(key: string): void {
  const it = collectFristen().find((x) => fristKey(x) === key);
  if (!it) {
    toast(T('frist.ics.notFound', 'Frist nicht gefunden'));
    return;
  }
  if (!(it.date instanceof Date) || Number.isNaN(it.date.getTime())) {
    toast(T('frist.ics.invalid', 'Kein gültiges Fälligkeitsdatum'));
    return;
  }
  fristIcsDownload(it);
}

export function fristIcsAllDownload(): void {
  const items = collectFristen();
  if (items.length === 0) {
    toast(T('frist.ics.none', 'Keine datierten Fristen vorhanden'));
    return;
  }
  // In the host the output path itself reports the file written (or the cancel).
  void downloadFile('NIS2-Fristen_alle.ics', fristIcs(items), ICS_MIME).then((e) => {
    if (e.art === 'browser')
      toast(T('frist.ics.all', '{itemsAnzahl} Fristen als .ics exportiert', { itemsAnzahl: items.length }));
  });
}
