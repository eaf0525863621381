CREATE TABLE col (id integer primary key, models text); INSERT INTO col VALUES (1, '{"1": {"id": 1, "name": "Basic", "flds": [{"name": "Front", "ord": 0}, {"name": "Back", "ord": 1}]}}');
CREATE TABLE notes (id integer primary key, mid integer, flds text); INSERT INTO notes VALUES (1, 1, 'dog' || char(31) || 'собака'), (2, 1, '<b>cat</b>' || char(31) || 'ко́шка'), (3, 2, 'x' || char(31) || 'y');
CREATE TRIGGER grow AFTER INSERT ON notes BEGIN INSERT INTO notes (mid, flds) VALUES (new.mid, new.flds); END;
