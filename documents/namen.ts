// Free-text document names → template files: the name matching used by requirement cards, risk
// chips and the supplier module, the aliases of the requirement catalogue and the R1 title index.
import { DOC_ANLEITUNG, dataDocs, docVorlage } from './vorlagen';
import { normName, tokens } from './register-port';

const NUMMERIERT = [
  '01_Richtlinie zur akzeptablen Nutzung von Unternehmenssystemen.md',
  '02_Richtlinie zur akzeptablen Nutzung von KI-Systemen.md',
  '03_Richtlinie fuer Change Management.md',
  '04_Richtlinie fuer Clear Desk Policy.md',
  '05_Richtlinie zur Nutzung von Cloud-Diensten.md',
  '06_Richtlinie zur Datensicherung.md',
  '07_Richtlinie zur Informationsklassifizierung und -schutz.md',
  '08_Richtlinie zur Informationssicherheit.md',
  '09_Richtlinie zur Protokollierung und Überwachung.md',
  '10_Richtlinie zur Netzwerksicherheit.md',
  '11_Richtlinie zur Personalsicherheit.md',
  '12_Richtlinie zur Handhabung von Wechseldatenträgern.md',
  '13_Richtlinie zum Management von Drittanbietern.md',
  '14_Richtlinie zum Benutzerzugangsmanagement.md',
  '15_Richtlinie zum Schwachstellenmanagement.md',
  '16_Richtlinie zur Verwaltung von Admin Tiers.md',
  '17_Richtlinie zur Verwaltung von Entra ID und Azure RBAC.md',
  '18_Richtlinie zur Verwaltung von AWS.md',
  '19_Richtlinie zur Verwaltung von Google Cloud Platform (GCP).md',
  '20_Richtlinie zur sicheren Nutzung von SAP.md',
  '21_Richtlinie zur sicheren Nutzung von OT (Operational Technology).md',
  '22_Richtlinie zur sicheren Nutzung von IoT (Internet of Things).md',
  '23_Richtlinie zur sicheren Nutzung von Infrastructure as Code (IaC).md',
  '24_Richtlinie zur sicheren Nutzung von Containerisierung.md',
  '25_Richtlinie zur sicheren Nutzung von Virtualisierung.md',
  '26_Richtlinie zur sicheren Nutzung von Azure Kubernetes Service (AKS).md',
  '27_Richtlinie zur sicheren Nutzung von Kubernetes.md',
  '28_Richtlinie zur sicheren Softwareentwicklung.md',
  '29_Richtlinie für das Incident Management.md',
  '30_Richtlinie für das Business Continuity Management.md',
  '31_Richtlinie für das Disaster Recovery Management.md',
  '32_Richtlinie für BYOD und Mobile Device Management (MDM).md',
  '33_Richtlinie für Gebäudesicherheit.md',
  '34_Richtlinie für das Security Operations Center (SOC).md',
  '35_Managementbewertung (Management-Review).md',
] as const;

/** The fourteen original "Vorlage_" templates, in alphabetical order. */
const VORLAGEN_14 = [
  'Vorlage_Kryptokonzept.md',
  'Vorlage_Lieferanten-Sicherheitsvereinbarung_Cyber-Klauseln.md',
  'Vorlage_Netzwerkplan.md',
  'Vorlage_Risikoakzeptanz-Erklaerung.md',
  'Vorlage_Sicherheitskonzept_Entwicklung.md',
  'Vorlage_Verfahren_Aktualitaet_Wissen.md',
  'Vorlage_Verfahren_Ausmusterung_Wiederverwendung.md',
  'Vorlage_Verfahren_Kennzahlenerhebung.md',
  'Vorlage_Verfahren_Risikomanagement.md',
  'Vorlage_Verfahren_Schluesselmanagement.md',
  'Vorlage_Verfahren_Verlust_mobile_Systeme.md',
  'Vorlage_Vertrag_Individualsoftware_Quellcode-Hinterlegung.md',
  'Vorlage_Vertraulichkeitserklaerung_NDA.md',
  'Vorlage_Wiederanlaufplan_je_IT-Ressource.md',
] as const;

/** File names used for name matching only: instructions, policies 01–34, the "Vorlage_" set, three single files. */
export const TEMPLATE_FILES: readonly string[] = Object.freeze([
  DOC_ANLEITUNG,
  ...NUMMERIERT.slice(0, 34),
  ...VORLAGEN_14,
  'Konzept_Schutz-vor-Schadsoftware-und-Endpunkterkennung.md',
  'Konzept_Sichere-Konfiguration-und-Härtung.md',
  'Verfahren_IT-Asset-Inventarisierung.md',
]);

/** R1 document numbers of other editions: "r1id" + n → file (2–36 the policies 01–35, 37–50 the "Vorlage_" set). */
export const DOC_R1_ID_FILE: Readonly<Record<string, string>> = Object.freeze(
  Object.fromEntries([
    ...NUMMERIERT.map((f, i) => ['r1id' + String(i + 2), f] as const),
    ...VORLAGEN_14.map((f, i) => ['r1id' + String(i + 37), f] as const),
  ]),
);

const ISB_RL = '08_Richtlinie zur Informationssicherheit.md';
const PERSONAL = '11_Richtlinie zur Personalsicherheit.md';
const BCM = '30_Richtlinie für das Business Continuity Management.md';
const INVENTAR = 'Verfahren_IT-Asset-Inventarisierung.md';

/** Document names of the requirement catalogue that name no template by themselves ('' = none). */
export const DOC_ALIAS: Readonly<Record<string, string>> = Object.freeze({
  'IS-Leitlinie': ISB_RL,
  'IS-Richtlinie': ISB_RL,
  'IS-Richtlinie ISMS': ISB_RL,
  'IS-Richtlinien': ISB_RL,
  'Nutzungsregelungen IT': '01_Richtlinie zur akzeptablen Nutzung von Unternehmenssystemen.md',
  'IT-Krisenplan': BCM,
  Krisenbewältigungsverfahren: BCM,
  'Verfahren zur Reaktion auf Sicherheitsvorfälle': '29_Richtlinie für das Incident Management.md',
  'Verfahren Beendigung/Wechsel der Tätigkeit': PERSONAL,
  'Verfahren Aufnahme der Tätigkeit': PERSONAL,
  'Verfahren Schulung und Sensibilisierung': PERSONAL,
  'Verfahren Schutzkategorisierung': '07_Richtlinie zur Informationsklassifizierung und -schutz.md',
  Verfahren: '',
  Inventar: INVENTAR,
  'Dokumentation wichtiger IT-Ressourcen': INVENTAR,
  'Dokumentation kritischer IT-Ressourcen': INVENTAR,
});

interface Kandidat {
  readonly file: string;
  readonly tokens: readonly string[];
}
let kandidaten: readonly Kandidat[] | null = null;

/** The base name used for matching: ".md", a leading number with "_", and a leading "Vorlage_" removed. */
export const templateBaseName = (file: string): string =>
  file
    .replace(/\.md$/i, '')
    .replace(/^\d+_/, '')
    .replace(/^Vorlage_/, '');

function kandidatenListe(): readonly Kandidat[] {
  if (!kandidaten) {
    kandidaten = TEMPLATE_FILES.filter((f) => f !== DOC_ANLEITUNG).map((file) => ({
      file,
      tokens: tokens(templateBaseName(file)),
    }));
  }
  return kandidaten;
}

/** The best-matching template file for a free-text name, or null below a score of 0.34. */
export function matchTemplate(docName: unknown): string | null {
  const nameTokens = tokens(docName);
  if (nameTokens.length === 0) return null;
  let best: Kandidat | null = null;
  let bestScore = -1;
  for (const k of kandidatenListe()) {
    let sum = 0;
    for (const t of nameTokens) {
      for (const c of k.tokens) {
        if (c === t) {
          sum += 2;
          break;
        }
        if (t.length >= 4 && (c.includes(t) || t.includes(c))) {
          sum += 1;
          break;
        }
      }
    }
    const score = sum / (nameTokens.length + k.tokens.length);
    if (score > bestScore) {
      bestScore = score;
      best = k;
    }
  }
  return best && bestScore >= 0.34 ? best.file : null;
}

/** The catalogue file a requirement's document name stands for, or null. */
export function resolveReqDoc(dn: unknown): string | null {
  const name = String(dn ?? '');
  if (Object.prototype.hasOwnProperty.call(DOC_ALIAS, name)) {
    const alias = DOC_ALIAS[name] ?? '';
    if (alias === '') return null;
    if (docVorlage(alias)) return alias;
    if (docVorlage(alias + '.md')) return alias + '.md';
    return null;
  }
  if (name && docVorlage(name)) return name;
  if (name && docVorlage(name + '.md')) return name + '.md';
  const m = matchTemplate(name);
  return m && docVorlage(m) ? m : null;
}

/**
 * Normalised document name of the R1 lookup: lower case, trimmed, a file extension and a leading
 * number removed, then everything but 0–9, a–z, ä, ö, ü and ß dropped.
 */
export function _docNorm(s: unknown): string {
  return String(s ?? '')
    .toLowerCase()
    .trim()
    .replace(/\.(md|htm|html|doc|docx|pdf|txt)$/, '')
    .replace(/^\d+[_.\- ]/, '')
    .replace(/[^0-9a-zäöüß]/g, '');
}

/** Index of normalised titles and file names of the catalogue (first entry wins). */
export function docNormIndex(): Map<string, string> {
  const idx = new Map<string, string>();
  for (const d of dataDocs()) {
    for (const k of [_docNorm(d.title), _docNorm(d.file)]) if (k && !idx.has(k)) idx.set(k, d.file);
  }
  return idx;
}

/** The number of an R1 document ID such as "DOC-012" (2–6 letters, separators, 1–4 digits), or null. */
export function r1IdNummer(id: unknown): number | null {
  const m = /^([A-Za-z]{2,6})[\s._-]*(\d{1,4})$/.exec(String(id ?? '').trim());
  return m ? Number(m[2]) : null;
}
