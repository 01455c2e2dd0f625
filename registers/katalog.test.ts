import { describe, expect, it } from 'vitest';
import { spaltenKey } from './spalten-key';
import {
  DATA_REGISTER_BEISPIELE,
  REG_SPALTEN_KEYS,
  REG_SPALTEN_SPRACHEN,
  beispielKopie,
  istFristSpalte,
  isMergedAwayRegNr,
  isRiskRegNr,
  isLieferantRegNr,
  mergedRegCarrier,
  mergedRegEinstufung,
  registerByNr,
  rollenIdx,
  spaltenIdx,
  spaltenKeys,
  spaltenMitUeberschreibung,
  spaltenTyp,
  type RegisterEintrag,
} from './katalog';

describe('spaltenKey', () => {
  it.each([
    ['Status (Entwurf/in Kraft/aufgehoben)', 'status_entwurf_in_kraft_aufgehoben'],
    ['Nächste Prüfung', 'naechste_pruefung'],
    ['Eigentümer', 'eigentuemer'],
    ['Maßnahmen', 'massnahmen'],
    ['ÄNDERUNG ÖFFNEN ÜBER', 'aenderung_oeffnen_ueber'],
    ['Lizenztyp/-anzahl', 'lizenztyp_anzahl'],
    ['Aufbewahrungsdauer (≥6 Monate)', 'aufbewahrungsdauer_6_monate'],
    ['Maßnahme (IDS/IPS/SIEM/Honeypot/Pentest/Scan u.a.)', 'massnahme_ids_ips_siem_honeypot_pentest_scan_u_a'],
    ['  E-Mail  ', 'e_mail'],
    ['__Risiko--ID__', 'risiko_id'],
    ['MTA (max. tolerierbare Ausfallzeit)', 'mta_max_tolerierbare_ausfallzeit'],
    ['Café Naïve', 'caf_na_ve'],
    ['(—)', ''],
    ['', ''],
  ])('%j → %j', (header, key) => {
    expect(spaltenKey(header)).toBe(key);
  });

  it('reproduces every key of the catalogue from its German header', () => {
    const abweichend = DATA_REGISTER_BEISPIELE.flatMap((r) =>
      r.spaltenDef.filter((s) => spaltenKey(s.de) !== s.key).map((s) => `R${r.nr} ${s.de}`),
    );
    expect(abweichend).toEqual([]);
  });
});

describe('register catalogue', () => {
  it('holds 32 registers in number order with index-parallel keys and headers', () => {
    expect(DATA_REGISTER_BEISPIELE.map((r) => r.nr)).toEqual(Array.from({ length: 32 }, (_, i) => i + 1));
    for (const r of DATA_REGISTER_BEISPIELE) {
      expect(REG_SPALTEN_KEYS['r' + r.nr]).toHaveLength(r.spalten.length);
      expect(REG_SPALTEN_SPRACHEN.de['r' + r.nr]).toHaveLength(r.spalten.length);
      expect(REG_SPALTEN_SPRACHEN.en['r' + r.nr]).toEqual(r.spalten);
    }
  });

  it('is frozen, and example copies are independent of the catalogue', () => {
    const r9 = registerByNr(9);
    expect(Object.isFrozen(r9?.beispiele[0])).toBe(true);
    const kopie = beispielKopie(r9);
    kopie[0]![0] = 'R-999';
    expect(r9?.beispiele[0]?.[0]).toBe('R-001');
    expect(kopie).toHaveLength(r9?.beispiele.length ?? -1);
  });
});

describe('registerByNr', () => {
  it.each([
    [9, 9],
    ['9', 9],
    ['27', 27],
    [0, null],
    [33, null],
    ['09', null],
    ['', null],
    [null, null],
  ])('%j → register %j', (nr, erwartet) => {
    expect(registerByNr(nr)?.nr ?? null).toBe(erwartet);
  });
});

describe('spaltenIdx and rollenIdx', () => {
  const r = (nr: number): RegisterEintrag => {
    const reg = registerByNr(nr);
    if (!reg) throw new Error(`R${nr} missing`);
    return reg;
  };

  it.each([
    [9, 'eintrittswahrscheinlichkeit', 4],
    [9, 'restrisiko', 11],
    [3, 'letzte_pruefung', 15],
    [3, 'naechste_pruefung', 14],
    [10, 'status_offen_in_umsetzung_erledigt', 5],
    [9, 'Likelihood', -1],
    [9, '', -1],
  ])('R%i key %j → %i', (nr, key, idx) => {
    expect(spaltenIdx(r(nr), key)).toBe(idx);
  });

  it.each([
    [9, 'ck', 'ew', 4],
    [9, 'ck', 'bezeichnung', 2],
    [9, 'ki', 'bedrohung', 3],
    [10, 'ck', 'akzeptiert', 8],
    [5, 'bia5', 'mta', 6],
    [6, 'e', 'einstufung', 2],
    [19, 'melde', 'bsi', 9],
    [20, 'ki20', 'frist', 2],
    [27, 'lf', 'naechste', 12],
    [23, 'bia', 'bez', 0],
    [2, 'bia', 'bez', 1],
    [9, 'ck', 'unbekannt', -1],
    [9, 'lf', 'name', -1],
    [3, 'e', 'einstufung', -1],
  ])('R%i group %j role %j → %i', (nr, gruppe, rolle, idx) => {
    expect(rollenIdx(r(nr), gruppe, rolle)).toBe(idx);
  });

  it('answers -1 for a missing register', () => {
    expect(spaltenIdx(null, 'status')).toBe(-1);
    expect(rollenIdx(null, 'ck', 'id')).toBe(-1);
  });

  it('treats a key list of the wrong length as missing, never as a shifted identity', () => {
    const r9 = r(9);
    const gekuerzt: RegisterEintrag = { ...r9, spalten: r9.spalten.slice(1) };
    expect(spaltenKeys(gekuerzt)).toBeNull();
    expect(spaltenIdx(gekuerzt, 'eintrittswahrscheinlichkeit')).toBe(-1);
    expect(rollenIdx(gekuerzt, 'ck', 'ew')).toBe(-1);
    expect(spaltenTyp(gekuerzt, 4)).toBeNull();
    expect(istFristSpalte(gekuerzt, 13, false)).toBe(false);
  });
});

describe('column kinds and deadline columns', () => {
  it('gives select, date and free-text kinds by catalogue index', () => {
    const r9 = registerByNr(9);
    expect(spaltenTyp(r9, 4)).toEqual({ art: 'auswahl', optionen: ['niedrig', 'mittel', 'hoch'], etikett: 'stufe' });
    expect(spaltenTyp(r9, 13)).toEqual({ art: 'datum' });
    expect(spaltenTyp(r9, 12)).toBeNull();
    expect(spaltenTyp(r9, 99)).toBeNull();
  });

  it.each([
    [1, 7, false, false],
    [1, 7, true, true],
    [1, 10, false, true],
    [10, 4, false, true],
    [10, 9, false, false],
    [10, 9, true, true],
    [28, 1, false, false],
    [28, 1, true, true],
    [3, 11, true, false],
  ])('R%i column %i (all %j) → %j', (nr, idx, alle, erwartet) => {
    expect(istFristSpalte(registerByNr(nr), idx, alle)).toBe(erwartet);
  });
});

describe('header override', () => {
  const spalten = ['A', 'B', 'C'];
  it.each([
    [undefined, spalten],
    [[], spalten],
    [['x', 'y'], spalten],
    [['x', 'y', 'z', 'w'], spalten],
    [
      ['x', 'y', 'z'],
      ['x', 'y', 'z'],
    ],
  ])('override %j → %j', (ueberschreibung, erwartet) => {
    expect(spaltenMitUeberschreibung(spalten, ueberschreibung)).toEqual(erwartet);
  });
});

describe('special registers', () => {
  it.each([
    [1, false, false, true, 1, ''],
    [6, false, false, false, 6, 'wichtig'],
    [8, false, false, true, 6, 'kritisch'],
    [9, true, false, false, 9, ''],
    ['10', true, false, false, '10', ''],
    [27, false, true, false, 27, ''],
    [3, false, false, false, 3, ''],
  ])(
    'R%j: risk %j, supplier %j, merged away %j, carrier %j, classification %j',
    (nr, risk, lf, weg, traeger, einst) => {
      expect(isRiskRegNr(nr)).toBe(risk);
      expect(isLieferantRegNr(nr)).toBe(lf);
      expect(isMergedAwayRegNr(nr)).toBe(weg);
      expect(mergedRegCarrier(nr)).toBe(traeger);
      expect(mergedRegEinstufung(nr)).toBe(einst);
    },
  );

  it('lists 27 registers in the general register view', () => {
    expect(DATA_REGISTER_BEISPIELE.filter((r) => r.ansicht === 'register')).toHaveLength(27);
  });
});
